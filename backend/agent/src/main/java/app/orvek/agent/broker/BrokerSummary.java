package app.orvek.agent.broker;

import java.util.List;

/**
 * One broker of the brokers page. A broker that holds replicas but no longer answers stays in
 * the list with {@code online} false; what only it can tell (its disks) is then empty.
 *
 * @param port       null when the cluster no longer knows the broker's address
 * @param totalBytes the size of all its replicas, null when its log directories could not be read
 */
public record BrokerSummary(
        int id,
        String host,
        Integer port,
        String rack,
        boolean controller,
        boolean online,
        int leaderCount,
        int replicaCount,
        int outOfSyncReplicaCount,
        List<LogDir> logDirs,
        Long totalBytes) {

    /** A log directory with the size of the replicas in it; {@code error} says why it is unusable. */
    public record LogDir(String path, long sizeBytes, String error) {
    }
}
