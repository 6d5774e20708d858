import { inSync, laneWidth, maxMessages } from './partition-lane';
import { PartitionInfo } from './topic.models';

const partition = (
  messageCount: number,
  replicas = [1],
  inSyncReplicas = replicas,
): PartitionInfo => ({
  partition: 0,
  leader: 1,
  beginningOffset: 0,
  endOffset: messageCount,
  messageCount,
  replicas,
  inSyncReplicas,
});

describe('laneWidth', () => {
  it.each([
    [0, 200, 2],
    [50, 200, 25],
    [200, 200, 100],
    [1, 200, 2],
    [3, 200, 2],
    [5, 200, 3],
  ])('draws %i of %i messages at %i %%', (count, max, width) => {
    expect(laneWidth(count, max)).toBe(width);
  });

  it('draws every lane of an all-empty topic at 2 %, dividing by 1', () => {
    const partitions = [partition(0), partition(0), partition(0)];
    expect(maxMessages(partitions)).toBe(1);
    expect(partitions.map((p) => laneWidth(p.messageCount, maxMessages(partitions)))).toEqual([
      2, 2, 2,
    ]);
  });

  it('takes the fullest partition as the full lane', () => {
    expect(maxMessages([partition(50), partition(200), partition(0)])).toBe(200);
    expect(maxMessages([])).toBe(1);
  });
});

describe('inSync', () => {
  it('marks a replica missing from the in-sync list as out of sync', () => {
    const p = partition(0, [1, 2, 3], [3, 1]);
    expect([1, 2, 3].map((replica) => inSync(p, replica))).toEqual([true, false, true]);
  });
});
