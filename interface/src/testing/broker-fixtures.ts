import { BrokerSummary, ClusterHealth } from '../app/pages/brokers/broker.models';

export const aBroker = (id: number, fields: Partial<BrokerSummary> = {}): BrokerSummary => ({
  id,
  host: '127.0.0.1',
  port: 9191 + id,
  rack: null,
  controller: false,
  online: true,
  leaderCount: 4,
  replicaCount: 12,
  outOfSyncReplicaCount: 0,
  logDirs: [{ path: `/data/node-${id}`, sizeBytes: 1024, error: null }],
  totalBytes: 1024,
  ...fields,
});

export const aHealth = (fields: Partial<ClusterHealth> = {}): ClusterHealth => ({
  onlineBrokers: 3,
  expectedBrokers: 3,
  controllerId: 1,
  quorum: {
    leaderId: 1,
    leaderEpoch: 7,
    highWatermark: 900,
    voters: [
      { id: 1, logEndOffset: 900, lag: 0, lastCaughtUpTimestamp: 1 },
      { id: 2, logEndOffset: 880, lag: 20, lastCaughtUpTimestamp: 1 },
    ],
  },
  partitions: 1200,
  underReplicated: 0,
  underMinIsr: 0,
  offline: 0,
  notPreferredLeader: 0,
  checkedAt: 0,
  ...fields,
});
