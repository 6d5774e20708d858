import { ConfigEntry } from '../../core/api.models';

/** One row of the topic list. */
export interface TopicSummary {
  name: string;
  internal: boolean;
  partitionCount: number;
  replicationFactor: number;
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

export interface TopicConfigUpdate {
  /** Overrides to write. */
  set: Record<string, string>;
  /** Keys whose overrides are removed, so the default applies again. */
  reset: string[];
}

/** The agent's record of a topic it just created, cloned or renamed; only the name is read. */
export interface TopicRef {
  name: string;
}
