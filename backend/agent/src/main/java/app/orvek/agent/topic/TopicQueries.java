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
import java.util.Comparator;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import java.util.Objects;
import java.util.function.Function;
import java.util.stream.Collectors;
import org.apache.kafka.clients.admin.Admin;
import org.apache.kafka.clients.admin.Config;
import org.apache.kafka.clients.admin.DescribeConfigsOptions;
import org.apache.kafka.clients.admin.DescribeTopicsOptions;
import org.apache.kafka.clients.admin.ListOffsetsOptions;
import org.apache.kafka.clients.admin.ListOffsetsResult.ListOffsetsResultInfo;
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
    private final TopicListings listings;

    TopicQueries(ClusterStore store, AdminClients admins, TopicListings listings) {
        this.store = store;
        this.admins = admins;
        this.listings = listings;
    }

    /**
     * Filters and pages the cluster's sorted names (kept a few seconds, read afresh when {@code fresh})
     * and describes just the page's topics not described since that listing, so a cluster with many
     * thousands of topics still answers quickly.
     */
    public PageResult<TopicSummary> list(String clusterId, String search, boolean includeInternal, boolean fresh,
                                         PageRequest page) {
        ClusterSession s = ClusterSession.open(store, admins, clusterId);
        TopicListings.Listing listing = listings.listing(s, fresh);
        String needle = search == null ? "" : search.toLowerCase(Locale.ROOT);
        List<String> matching = listing.sorted().stream()
                .filter(t -> includeInternal || !t.isInternal())
                .map(TopicListing::name)
                .filter(name -> needle.isEmpty() || name.toLowerCase(Locale.ROOT).contains(needle))
                .toList();
        PageResult<String> listed = PageResult.of(matching, page);
        List<String> undescribed = listed.content().stream().filter(name -> !listing.described().containsKey(name)).toList();
        Map<String, KafkaFuture<TopicDescription>> described = undescribed.isEmpty() ? Map.of()
                : s.admin().describeTopics(undescribed, s.deadline().limit(new DescribeTopicsOptions())).topicNameValues();
        for (String name : undescribed) {
            try {
                listing.described().put(name, TopicSummary.of(s.deadline().await(described.get(name))));
            } catch (NotFound e) {
                // Deleted between listing and describing: it is simply gone from the page.
            }
        }
        List<TopicSummary> rows = listed.content().stream()
                .map(listing.described()::get)
                .filter(Objects::nonNull)
                .toList();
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
