/** Records of the agent's broker and health endpoints; field names are the JSON keys. */

export interface LogDir {
  path: string;
  /** Size of the replicas in it. */
  sizeBytes: number;
  /** Why the directory is unusable, if it is. */
  error: string | null;
}

/** A broker; one that holds replicas but no longer answers stays listed with `online` false. */
export interface BrokerSummary {
  id: number;
  host: string | null;
  port: number | null;
  rack: string | null;
  /** This broker is the active controller. */
  controller: boolean;
  online: boolean;
  leaderCount: number;
  replicaCount: number;
  outOfSyncReplicaCount: number;
  logDirs: LogDir[];
  /** Null when its log directories could not be read (offline). */
  totalBytes: number | null;
}

export interface QuorumVoter {
  id: number;
  logEndOffset: number;
  /** Metadata records behind the leader. */
  lag: number;
  lastCaughtUpTimestamp: number | null;
}

export interface ClusterHealth {
  onlineBrokers: number;
  expectedBrokers: number;
  controllerId: number | null;
  quorum: {
    leaderId: number;
    leaderEpoch: number;
    highWatermark: number;
    voters: QuorumVoter[];
  } | null;
  partitions: number;
  underReplicated: number;
  underMinIsr: number;
  offline: number;
  notPreferredLeader: number;
  /** When the agent read the cluster (it keeps a reading a few seconds), ms since the epoch. */
  checkedAt: number;
}

export type PartitionProblem = 'UNDER_REPLICATED' | 'UNDER_MIN_ISR' | 'OFFLINE' | 'NOT_PREFERRED';

/** A partition of the health list. */
export interface PartitionState {
  topic: string;
  partition: number;
  /** -1 while it has no leader. */
  leader: number;
  replicas: number[];
  inSyncReplicas: number[];
  /** The topic's min.insync.replicas where the agent read it. */
  minInSyncReplicas: number | null;
}

/** Each problem as the health card counts it and the route names it. */
export const problems: readonly {
  kind: PartitionProblem;
  slug: string;
  label: string;
  count: (health: ClusterHealth) => number;
  /** Danger when it stops writes or reads; warning otherwise. */
  severity: 'warn' | 'danger';
}[] = [
  {
    kind: 'UNDER_REPLICATED',
    slug: 'under-replicated',
    label: 'Under-replicated',
    count: (h) => h.underReplicated,
    severity: 'warn',
  },
  {
    kind: 'UNDER_MIN_ISR',
    slug: 'under-min-isr',
    label: 'Under min ISR',
    count: (h) => h.underMinIsr,
    severity: 'danger',
  },
  {
    kind: 'OFFLINE',
    slug: 'offline',
    label: 'Offline',
    count: (h) => h.offline,
    severity: 'danger',
  },
  {
    kind: 'NOT_PREFERRED',
    slug: 'not-preferred',
    label: 'Not on preferred leader',
    count: (h) => h.notPreferredLeader,
    severity: 'warn',
  },
];
