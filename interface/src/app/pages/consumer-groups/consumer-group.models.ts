/** Records exchanged with the agent's consumer-group endpoints; field names are the JSON keys. */

/** The broker's group states. */
export type GroupState =
  | 'STABLE'
  | 'EMPTY'
  | 'PREPARING_REBALANCE'
  | 'COMPLETING_REBALANCE'
  | 'ASSIGNING'
  | 'RECONCILING'
  | 'NOT_READY'
  | 'DEAD'
  | 'UNKNOWN';

/** One row of the group list. */
export interface GroupSummary {
  groupId: string;
  /** CLASSIC, CONSUMER, SHARE or STREAMS as the broker reports it. */
  type: string;
  state: GroupState;
  memberCount: number;
  topicCount: number;
  /** Null while no committed offset's lag is known. */
  totalLag: number | null;
  /** Broker id of the group's coordinator. */
  coordinator: number | null;
}

export interface AssignedPartition {
  topic: string;
  partition: number;
}

export interface GroupMember {
  memberId: string;
  groupInstanceId: string | null;
  clientId: string;
  host: string;
  assignment: AssignedPartition[];
}

export interface PartitionOffset {
  topic: string;
  partition: number;
  /** Null for an assigned partition nothing was committed on yet. */
  committedOffset: number | null;
  /** Null when the partition could not be read (its topic was deleted). */
  endOffset: number | null;
  lag: number | null;
  owner: { memberId: string; clientId: string; host: string } | null;
  metadata: string | null;
}

export interface GroupDetail extends GroupSummary {
  members: GroupMember[];
  /** Topic by topic, partition by partition. */
  offsets: PartitionOffset[];
}

/** A group with committed offsets on one topic, and its lag there. */
export interface TopicConsumer {
  groupId: string;
  type: string;
  state: GroupState;
  /** How many of the topic's partitions it committed on. */
  partitions: number;
  lag: number | null;
}

export type ResetStrategy = 'EARLIEST' | 'LATEST' | 'TIMESTAMP' | 'OFFSET' | 'SHIFT';

/** Every member is sent; null topics means every topic the group has offsets on, null partitions all. */
export interface ResetRequest {
  topics: string[] | null;
  partitions: number[] | null;
  to: ResetStrategy;
  /** Milliseconds since the epoch, for TIMESTAMP. */
  timestamp: number | null;
  offset: number | null;
  shift: number | null;
  dryRun: boolean;
}

export interface PlannedMove {
  topic: string;
  partition: number;
  /** Null where the group had committed nothing. */
  currentOffset: number | null;
  newOffset: number;
}

export interface ResetPlan {
  groupId: string;
  dryRun: boolean;
  partitions: PlannedMove[];
}
