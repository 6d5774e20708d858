import { PartitionOffset } from './consumer-group.models';
import { byTopic, lagBarWidth, largestLag } from './topic-offsets';

const offset = (topic: string, partition: number, lag: number | null): PartitionOffset => ({
  topic,
  partition,
  committedOffset: lag === null ? null : 10,
  endOffset: lag === null ? null : 10 + lag,
  lag,
  owner: null,
  metadata: null,
});

describe('byTopic', () => {
  it('groups consecutive partitions by topic and sums their lag, unknown when any is', () => {
    const topics = byTopic([
      offset('a', 0, 5),
      offset('a', 1, 7),
      offset('b', 0, 3),
      offset('b', 1, null),
      offset('c', 0, 0),
    ]);
    expect(topics.map((t) => [t.topic, t.lag, t.partitions.length])).toEqual([
      ['a', 12, 2],
      ['b', null, 2],
      ['c', 0, 1],
    ]);
  });
});

describe('lagBarWidth', () => {
  it.each([
    [0, 400, 0],
    [null, 400, 0],
    [1, 400, 2],
    [100, 400, 25],
    [400, 400, 100],
  ])('lag %s of largest %i → %i%%', (lag, largest, width) => {
    expect(lagBarWidth(lag, largest)).toBe(width);
  });

  it('divides by at least 1 when nothing lags', () => {
    expect(largestLag([offset('a', 0, 0), offset('a', 1, null)])).toBe(1);
    expect(largestLag([offset('a', 0, 9), offset('a', 1, 30)])).toBe(30);
  });
});
