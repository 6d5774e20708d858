import { EventStreamReader } from './event-stream-reader';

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
