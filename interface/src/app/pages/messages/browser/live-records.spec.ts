import { MessageRecord, recordId } from '../message.models';
import { LIVE_LIMIT, LiveBatch, withArrivals } from './live-records';
import { downloadFileName } from './record-download';
import { record } from '../../../../testing/record-fixtures';

const offsets = (list: MessageRecord[]) => list.map((r) => r.offset);
const range = (from: number, count: number) =>
  Array.from({ length: count }, (_, i) => record(from + i));

describe('withArrivals', () => {
  it.each<[string, number, number, number[], number]>([
    ['arrivals go in front, newest first', 3, 2, [4, 3, 2, 1, 0], 5],
    ['the 501st pushes the oldest out', LIVE_LIMIT, 1, [500, 499], LIVE_LIMIT],
    ['a batch larger than the list keeps its newest', 10, 2 * LIVE_LIMIT, [1009, 1008], LIVE_LIMIT],
  ])('%s', (_, shown, arriving, head, length) => {
    const list = range(0, shown).reverse();
    const next = withArrivals(list, range(shown, arriving));
    expect(offsets(next).slice(0, head.length)).toEqual(head);
    expect(next.length).toBe(length);
    expect(next.at(-1)!.offset).toBe(shown + arriving - length);
  });
});

describe('LiveBatch', () => {
  let frames: FrameRequestCallback[];

  beforeEach(() => {
    frames = [];
    vi.stubGlobal('requestAnimationFrame', (callback: FrameRequestCallback) =>
      frames.push(callback),
    );
    vi.stubGlobal('cancelAnimationFrame', (id: number) => (frames[id - 1] = () => undefined));
  });

  afterEach(() => vi.unstubAllGlobals());

  it('hands everything that arrived between two frames over at once, in arrival order', () => {
    const flushed: number[][] = [];
    const batch = new LiveBatch((arrivals) => flushed.push(offsets(arrivals)));
    range(0, 3).forEach((r) => batch.add(r));
    expect(frames.length).toBe(1);
    frames[0](0);
    batch.add(record(3));
    frames[1](0);
    expect(flushed).toEqual([[0, 1, 2], [3]]);
  });

  it('keeps only what can still show while frames are held back', () => {
    const flushed: MessageRecord[][] = [];
    const batch = new LiveBatch((arrivals) => flushed.push(arrivals));
    range(0, 5 * LIVE_LIMIT).forEach((r) => batch.add(r));
    batch.flushNow();
    expect(flushed.length).toBe(1);
    expect(flushed[0].length).toBeGreaterThanOrEqual(LIVE_LIMIT);
    expect(flushed[0].length).toBeLessThan(2 * LIVE_LIMIT);
    expect(flushed[0].at(-1)!.offset).toBe(5 * LIVE_LIMIT - 1);
    frames.forEach((frame) => frame(0));
    expect(flushed.length).toBe(1);
  });
});

describe('record identity and file name', () => {
  it.each<[string, MessageRecord, string, string]>([
    ['orders', record(42), '0-42', 'orders-p0-o42.txt'],
    ['orders.eu-v2', record(17, 3), '3-17', 'orders.eu-v2-p3-o17.txt'],
  ])('%s %j', (topic, rec, id, fileName) => {
    expect(recordId(rec)).toBe(id);
    expect(downloadFileName(topic, rec)).toBe(fileName);
  });
});
