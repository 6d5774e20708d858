package app.orvek.agent.broker;

import app.orvek.agent.error.NotFound;
import app.orvek.agent.kafka.Deadline;
import app.orvek.agent.kafka.MetadataQuorum;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import org.apache.kafka.clients.admin.Admin;
import org.apache.kafka.clients.admin.Config;
import org.apache.kafka.clients.admin.ConfigEntry;
import org.apache.kafka.clients.admin.DescribeClusterOptions;
import org.apache.kafka.clients.admin.DescribeClusterResult;
import org.apache.kafka.clients.admin.DescribeConfigsOptions;
import org.apache.kafka.clients.admin.DescribeTopicsOptions;
import org.apache.kafka.clients.admin.ListTopicsOptions;
import org.apache.kafka.clients.admin.QuorumInfo;
import org.apache.kafka.clients.admin.TopicDescription;
import org.apache.kafka.common.KafkaFuture;
import org.apache.kafka.common.Node;
import org.apache.kafka.common.TopicPartitionInfo;
import org.apache.kafka.common.config.ConfigResource;
import org.apache.kafka.common.config.TopicConfig;

/**
 * Reads a whole cluster's replica state in a fixed number of calls, whatever its size: the topic
 * names once, then their descriptions in concurrent batches. min.insync.replicas is read only for
 * topics that have a partition short of in-sync replicas: reading every topic's configuration
 * would cost seconds on ten thousand topics.
 */
final class ClusterScanner {
    /** Topics per describe call; the batches run at once. */
    static final int BATCH = 1000;

    private ClusterScanner() {
    }

    static ClusterScan scan(Admin admin, Deadline deadline) {
        DescribeClusterResult cluster = admin.describeCluster(
                deadline.limit(new DescribeClusterOptions().includeFencedBrokers(true)));
        KafkaFuture<QuorumInfo> quorumFuture = MetadataQuorum.request(admin, deadline);
        List<String> names = List.copyOf(deadline.await(
                admin.listTopics(deadline.limit(new ListTopicsOptions().listInternal(true))).names()));
        List<PartitionState> partitions = minInSyncReplicas(admin, deadline, describe(admin, deadline, names));

        List<Node> brokers = deadline.await(cluster.nodes()).stream().sorted(Comparator.comparingInt(Node::id)).toList();
        QuorumInfo quorum = MetadataQuorum.awaitOrNull(quorumFuture, deadline);
        Integer controllerId = MetadataQuorum.controllerId(quorum, deadline.await(cluster.controller()));
        return new ClusterScan(brokers, controllerId, quorum, partitions, System.currentTimeMillis());
    }

    private static List<PartitionState> describe(Admin admin, Deadline deadline, List<String> names) {
        List<Map<String, KafkaFuture<TopicDescription>>> batches = new ArrayList<>();
        for (int from = 0; from < names.size(); from += BATCH) {
            List<String> batch = names.subList(from, Math.min(names.size(), from + BATCH));
            batches.add(admin.describeTopics(batch, deadline.limit(new DescribeTopicsOptions())).topicNameValues());
        }
        List<PartitionState> partitions = new ArrayList<>();
        for (Map<String, KafkaFuture<TopicDescription>> batch : batches) {
            for (KafkaFuture<TopicDescription> future : batch.values()) {
                try {
                    TopicDescription topic = deadline.await(future);
                    topic.partitions().forEach(p -> partitions.add(state(topic.name(), p)));
                } catch (NotFound e) {
                    // Deleted between listing and describing.
                }
            }
        }
        return partitions;
    }

    private static PartitionState state(String topic, TopicPartitionInfo p) {
        int leader = p.leader() == null || p.leader().isEmpty() ? -1 : p.leader().id();
        return new PartitionState(topic, p.partition(), leader, ids(p.replicas()), ids(p.isr()), null);
    }

    private static List<PartitionState> minInSyncReplicas(Admin admin, Deadline deadline, List<PartitionState> partitions) {
        List<ConfigResource> shortTopics = partitions.stream()
                .filter(PartitionState::underReplicated)
                .map(PartitionState::topic)
                .distinct()
                .map(topic -> new ConfigResource(ConfigResource.Type.TOPIC, topic))
                .toList();
        if (shortTopics.isEmpty()) {
            return partitions;
        }
        List<Map<ConfigResource, KafkaFuture<Config>>> batches = new ArrayList<>();
        for (int from = 0; from < shortTopics.size(); from += BATCH) {
            batches.add(admin.describeConfigs(shortTopics.subList(from, Math.min(shortTopics.size(), from + BATCH)),
                    deadline.limit(new DescribeConfigsOptions())).values());
        }
        Map<String, Integer> minIsr = new HashMap<>();
        for (Map<ConfigResource, KafkaFuture<Config>> batch : batches) {
            batch.forEach((resource, future) -> {
                try {
                    ConfigEntry entry = deadline.await(future).get(TopicConfig.MIN_IN_SYNC_REPLICAS_CONFIG);
                    if (entry != null && entry.value() != null) {
                        minIsr.put(resource.name(), Integer.valueOf(entry.value()));
                    }
                } catch (NotFound e) {
                    // Deleted meanwhile.
                }
            });
        }
        return partitions.stream()
                .map(p -> p.underReplicated() ? p.withMinInSyncReplicas(minIsr.get(p.topic())) : p)
                .toList();
    }

    private static List<Integer> ids(List<Node> nodes) {
        return nodes.stream().map(Node::id).toList();
    }
}
