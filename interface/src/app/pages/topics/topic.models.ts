import { ConfigEntry } from '../../core/api.models';

/** One row of the topic list. */
export interface TopicSummary {
  name: string;
  internal: boolean;
  partitionCount: number;
  replicationFactor: number;
  /** Partitions with fewer in-sync replicas than replicas; the list flags the topic. */
  underReplicatedPartitions: number;
  /** Partitions without a leader. */
  offlinePartitions: number;
}

export interface PartitionInfo {
  partition: number;
  /** Broker id of the partition leader. */
  leader: number;
  beginningOffset: number;
  /** Offset the next message will get. */
  endOffset: number;
  messageCount: number;
  /** Broker ids, in the agent's order. */
  replicas: number[];
  inSyncReplicas: number[];
}

export interface TopicDetail extends TopicSummary {
  totalMessages: number;
  partitions: PartitionInfo[];
  /** Defaults and overrides alike. */
  configs: ConfigEntry[];
}

export interface CreateTopicRequest {
  name: string;
  partitions: number;
  replicationFactor: number;
  /** Overrides; an empty object for none. */
  configs: Record<string, string>;
}

/** The agent's record of a topic it just created, cloned or renamed; only the name is read. */
export interface TopicRef {
  name: string;
}
