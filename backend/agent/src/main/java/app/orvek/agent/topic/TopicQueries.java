package app.orvek.agent.topic;

import app.orvek.agent.api.ConfigEntry;
import app.orvek.agent.api.PageRequest;
import app.orvek.agent.api.PageResult;
import app.orvek.agent.error.NotFound;
import app.orvek.agent.kafka.AdminClients;
import app.orvek.agent.kafka.ClusterSession;
import app.orvek.agent.kafka.ConfigEntries;
import app.orvek.agent.kafka.Deadline;
import app.orvek.agent.store.ClusterStore;
import app.orvek.agent.topic.TopicDetail.PartitionInfo;
import java.util.ArrayList;
import java.util.Collection;
import java.util.Comparator;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import java.util.function.Function;
import java.util.stream.Collectors;
import org.apache.kafka.clients.admin.Admin;
import org.apache.kafka.clients.admin.Config;
import org.apache.kafka.clients.admin.DescribeConfigsOptions;
import org.apache.kafka.clients.admin.DescribeTopicsOptions;
import org.apache.kafka.clients.admin.ListOffsetsOptions;
import org.apache.kafka.clients.admin.ListOffsetsResult.ListOffsetsResultInfo;
import org.apache.kafka.clients.admin.ListTopicsOptions;
import org.apache.kafka.clients.admin.OffsetSpec;
import org.apache.kafka.clients.admin.TopicDescription;
import org.apache.kafka.clients.admin.TopicListing;
import org.apache.kafka.common.KafkaFuture;
import org.apache.kafka.common.Node;
import org.apache.kafka.common.TopicPartition;
import org.apache.kafka.common.config.ConfigResource;

/** Reading topics: the paged list and one topic in full. */
public final class TopicQueries {
    public static final Comparator<String> BY_NAME = Comparator.<String, String>comparing(n -> n, String.CASE_INSENSITIVE_ORDER)
            .thenComparing(Comparator.naturalOrder());

    private final ClusterStore store;
    private final AdminClients admins;

    public TopicQueries(ClusterStore store, AdminClients admins) {
        this.store = store;
        this.admins = admins;
    }

    /**
     * Lists names only, then filters, sorts and pages them, and describes just the page's topics,
     * so a cluster with many thousands of topics still answers quickly.
     */
    public PageResult<TopicSummary> list(String clusterId, String search, boolean includeInternal, PageRequest page) {
        ClusterSession s = ClusterSession.open(store, admins, clusterId);
        Collection<TopicListing> listings = s.deadline().await(
                s.admin().listTopics(s.deadline().limit(new ListTopicsOptions().listInternal(includeInternal))).listings());
        String needle = search == null ? "" : search.toLowerCase(Locale.ROOT);
        List<TopicListing> matching = listings.stream()
                .filter(t -> needle.isEmpty() || t.name().toLowerCase(Locale.ROOT).contains(needle))
                .sorted(Comparator.comparing(TopicListing::name, BY_NAME))
                .toList();
        PageResult<TopicListing> listed = PageResult.of(matching, page);
        List<String> names = listed.content().stream().map(TopicListing::name).toList();
        Map<String, KafkaFuture<TopicDescription>> described = names.isEmpty() ? Map.of()
                : s.admin().describeTopics(names, s.deadline().limit(new DescribeTopicsOptions())).topicNameValues();
        List<TopicSummary> rows = new ArrayList<>();
        for (TopicListing listing : listed.content()) {
            try {
                TopicDescription topic = s.deadline().await(described.get(listing.name()));
                rows.add(TopicSummary.of(topic));
            } catch (NotFound e) {
                // Deleted between listing and describing: it is simply gone from the page.
            }
        }
        return new PageResult<>(rows, listed.totalElements(), listed.page(), listed.size());
    }

    public TopicDetail detail(String clusterId, String name) {
        ClusterSession s = ClusterSession.open(store, admins, clusterId);
        TopicDescription topic = TopicLookup.describe(s.admin(), name, s.deadline());
        ConfigResource resource = new ConfigResource(ConfigResource.Type.TOPIC, name);
        KafkaFuture<Config> config = s.admin().describeConfigs(List.of(resource), s.deadline().limit(new DescribeConfigsOptions()))
                .values().get(resource);
        List<TopicPartition> partitions = topic.partitions().stream()
                .map(p -> new TopicPartition(name, p.partition()))
                .toList();
        KafkaFuture<Map<TopicPartition, ListOffsetsResultInfo>> firstOffsets = offsets(s.admin(), s.deadline(), partitions, OffsetSpec.earliest());
        KafkaFuture<Map<TopicPartition, ListOffsetsResultInfo>> nextOffsets = offsets(s.admin(), s.deadline(), partitions, OffsetSpec.latest());
        Map<TopicPartition, ListOffsetsResultInfo> beginning = s.deadline().await(firstOffsets);
        Map<TopicPartition, ListOffsetsResultInfo> end = s.deadline().await(nextOffsets);

        List<PartitionInfo> infos = topic.partitions().stream()
                .map(p -> {
                    TopicPartition tp = new TopicPartition(name, p.partition());
                    long first = beginning.get(tp).offset();
                    long next = end.get(tp).offset();
                    return new PartitionInfo(p.partition(), p.leader() == null ? -1 : p.leader().id(), first, next,
                            Math.max(0, next - first), ids(p.replicas()), ids(p.isr()));
                })
                .sorted(Comparator.comparingInt(PartitionInfo::partition))
                .toList();
        List<ConfigEntry> configs = ConfigEntries.of(s.deadline().await(config), TopicQueries::isOverride);
        return new TopicDetail(name, topic.isInternal(), infos.size(), TopicLookup.replicationFactor(topic),
                infos.stream().mapToLong(PartitionInfo::messageCount).sum(), infos, configs);
    }

    static boolean isOverride(org.apache.kafka.clients.admin.ConfigEntry entry) {
        return entry.source() == org.apache.kafka.clients.admin.ConfigEntry.ConfigSource.DYNAMIC_TOPIC_CONFIG;
    }

    private static KafkaFuture<Map<TopicPartition, ListOffsetsResultInfo>> offsets(
            Admin admin, Deadline deadline, List<TopicPartition> partitions, OffsetSpec spec) {
        if (partitions.isEmpty()) {
            return KafkaFuture.completedFuture(Map.of());
        }
        Map<TopicPartition, OffsetSpec> request = partitions.stream().collect(Collectors.toMap(Function.identity(), tp -> spec));
        return admin.listOffsets(request, deadline.limit(new ListOffsetsOptions())).all();
    }

    private static List<Integer> ids(List<Node> nodes) {
        return nodes.stream().map(Node::id).toList();
    }
}
