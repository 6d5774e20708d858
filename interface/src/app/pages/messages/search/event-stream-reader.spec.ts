import { EventStreamReader } from './event-stream-reader';
import { ExportLineCounter, dispositionFileName, exportFailure } from './export-lines';

describe('EventStreamReader', () => {
  it('gives each named event once its block is complete, wherever the chunks split', () => {
    const text =
      ': \n\nevent: progress\ndata: {"scanned":1}\n\nevent: match\r\ndata: {"offset":7}\r\n\r\ndata: plain\n\n';
    for (let cut = 0; cut <= text.length; cut++) {
      const reader = new EventStreamReader();
      const events = [...reader.push(text.slice(0, cut)), ...reader.push(text.slice(cut))];
      expect(events).toEqual([
        { type: 'progress', data: '{"scanned":1}' },
        { type: 'match', data: '{"offset":7}' },
        { type: 'message', data: 'plain' },
      ]);
    }
  });

  it('keeps an unfinished event until its end arrives', () => {
    const reader = new EventStreamReader();
    expect(reader.push('event: done\ndata: {}')).toEqual([]);
    expect(reader.push('\n\n')).toEqual([{ type: 'done', data: '{}' }]);
  });
});

describe('export lines', () => {
  const bytes = (text: string) => new TextEncoder().encode(text);

  it('counts record lines across chunks, not the blank keep-alive lines', () => {
    const counter = new ExportLineCounter();
    ['{"partition":0}', '\n\n{"partition":1', '}\n', '\n'].forEach((chunk) =>
      counter.push(bytes(chunk)),
    );
    expect(counter.count).toBe(2);
  });

  it.each<[string, string | null]>([
    [
      '{"partition":0,"value":null}\n{"error":"The export stopped before its end: gone"}\n',
      'The export stopped before its end: gone',
    ],
    ['{"partition":0,"value":null}\n\n', null],
    ['{"partition":0,"error":"a value member named error"}\n', null],
    ['{"partition":0,"val', null],
  ])('reads a failure from the last line of %j', (tail, failure) => {
    expect(exportFailure(tail)).toBe(failure);
  });

  it('takes the file name the agent suggests', () => {
    expect(dispositionFileName('attachment; filename="orders-p2.ndjson"', 'x')).toBe(
      'orders-p2.ndjson',
    );
    expect(dispositionFileName(null, 'orders.ndjson')).toBe('orders.ndjson');
  });
});
