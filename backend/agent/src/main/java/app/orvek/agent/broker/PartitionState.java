package app.orvek.agent.broker;

import java.util.List;

/**
 * One partition's replicas as the cluster reported them; also a row of the unhealthy-partition list.
 *
 * @param leader            broker id of the leader, -1 while it has none
 * @param minInSyncReplicas the topic's min.insync.replicas, or null where it was not read (its
 *                          in-sync set is complete, so only a misconfigured topic could be short)
 */
public record PartitionState(String topic, int partition, int leader, List<Integer> replicas, List<Integer> inSyncReplicas,
                      Integer minInSyncReplicas) {

    boolean underReplicated() {
        return inSyncReplicas.size() < replicas.size();
    }

    boolean underMinIsr() {
        return minInSyncReplicas != null && inSyncReplicas.size() < minInSyncReplicas;
    }

    boolean offline() {
        return leader < 0;
    }

    /** Led by another broker than the first replica, the one Kafka prefers; offline partitions count as offline only. */
    boolean notPreferredLeader() {
        return !offline() && !replicas.isEmpty() && replicas.get(0) != leader;
    }

    boolean has(PartitionProblem problem) {
        return switch (problem) {
            case UNDER_REPLICATED -> underReplicated();
            case UNDER_MIN_ISR -> underMinIsr();
            case OFFLINE -> offline();
            case NOT_PREFERRED -> notPreferredLeader();
        };
    }

    PartitionState withMinInSyncReplicas(Integer value) {
        return new PartitionState(topic, partition, leader, replicas, inSyncReplicas, value);
    }
}
