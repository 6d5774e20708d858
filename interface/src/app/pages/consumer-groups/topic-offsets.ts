import { PartitionOffset } from './consumer-group.models';

/** One topic's share of a group's offsets. */
export interface TopicOffsets {
  topic: string;
  /** Null when any partition's lag is unknown. */
  lag: number | null;
  partitions: PartitionOffset[];
}

/** The group's offsets topic by topic, in the agent's order (topic, then partition). */
export function byTopic(offsets: readonly PartitionOffset[]): TopicOffsets[] {
  const topics: TopicOffsets[] = [];
  for (const offset of offsets) {
    let current = topics.at(-1);
    if (current?.topic !== offset.topic) {
      current = { topic: offset.topic, lag: 0, partitions: [] };
      topics.push(current);
    }
    current.partitions.push(offset);
    current.lag = current.lag === null || offset.lag === null ? null : current.lag + offset.lag;
  }
  return topics;
}

/** The largest lag of all partitions, at least 1 so that a group without lag divides safely. */
export function largestLag(offsets: readonly PartitionOffset[]): number {
  return Math.max(1, ...offsets.map((offset) => offset.lag ?? 0));
}

/** A lag's bar as a share of the largest, in whole percent; any lag at all shows at least a sliver. */
export function lagBarWidth(lag: number | null, largest: number): number {
  if (!lag) return 0;
  return Math.max(2, Math.round((lag * 100) / largest));
}
