package app.orvek.agent.broker;

import java.util.List;
import java.util.Set;
import java.util.TreeSet;
import org.apache.kafka.clients.admin.QuorumInfo;
import org.apache.kafka.common.Node;

/**
 * What one read of a cluster found: its brokers (fenced ones included), the controller, the
 * metadata quorum and every partition's replicas. Shared by the health and broker answers.
 *
 * @param quorum   null when the cluster does not describe its quorum
 * @param takenAt  when the read finished, in milliseconds since the epoch
 */
record ClusterScan(List<Node> brokers, Integer controllerId, QuorumInfo quorum, List<PartitionState> partitions,
                   long takenAt) {

    /** Every broker the cluster knows of: registered ones, and any that still holds replicas but is gone. */
    Set<Integer> expectedBrokerIds() {
        Set<Integer> ids = new TreeSet<>();
        brokers.forEach(node -> ids.add(node.id()));
        partitions.forEach(p -> ids.addAll(p.replicas()));
        return ids;
    }

    /** Brokers that are registered and not fenced, i.e. serving. */
    List<Integer> onlineBrokerIds() {
        return brokers.stream().filter(node -> !node.isFenced()).map(Node::id).toList();
    }

    boolean isOnline(int brokerId) {
        return onlineBrokerIds().contains(brokerId);
    }

    Node registration(int brokerId) {
        return brokers.stream().filter(node -> node.id() == brokerId).findFirst().orElse(null);
    }
}
