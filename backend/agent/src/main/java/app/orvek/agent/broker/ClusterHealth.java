package app.orvek.agent.broker;

import java.util.List;

/**
 * A cluster's health at a glance: brokers, controller quorum and partition counts.
 *
 * @param quorum    null when the cluster does not describe its quorum
 * @param checkedAt when the cluster was read, in milliseconds since the epoch (answers are kept a few seconds)
 */
public record ClusterHealth(
        int onlineBrokers,
        int expectedBrokers,
        Integer controllerId,
        Quorum quorum,
        int partitions,
        int underReplicated,
        int underMinIsr,
        int offline,
        int notPreferredLeader,
        long checkedAt) {

    public record Quorum(int leaderId, long leaderEpoch, long highWatermark, List<Voter> voters) {
    }

    /** @param lag how many records of the metadata log the voter is behind the high watermark */
    public record Voter(int id, long logEndOffset, long lag, Long lastCaughtUpTimestamp) {
    }
}
