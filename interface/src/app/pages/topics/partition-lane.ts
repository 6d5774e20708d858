import { PartitionInfo } from './topic.models';

const SLIVER_PERCENT = 2;

/** A partition's share of the fullest one, in whole percent; an empty one still shows a sliver. */
export function laneWidth(messageCount: number, maxMessages: number): number {
  return Math.max(SLIVER_PERCENT, Math.round((messageCount * 100) / maxMessages));
}

/** The largest partition, but at least 1 so that all-empty topics divide safely. */
export function maxMessages(partitions: readonly PartitionInfo[]): number {
  return Math.max(1, ...partitions.map((partition) => partition.messageCount));
}

export function inSync(partition: PartitionInfo, replica: number): boolean {
  return partition.inSyncReplicas.includes(replica);
}
