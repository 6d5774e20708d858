package app.orvek.agent.group;

import app.orvek.agent.api.PageRequest;
import app.orvek.agent.api.PageResult;
import app.orvek.agent.kafka.AdminClients;
import app.orvek.agent.kafka.ClusterSession;
import app.orvek.agent.kafka.LogOffsets;
import app.orvek.agent.store.ClusterStore;
import app.orvek.agent.topic.TopicLookup;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import org.apache.kafka.clients.admin.GroupListing;
import org.apache.kafka.clients.admin.OffsetSpec;
import org.apache.kafka.common.GroupState;
import org.apache.kafka.common.GroupType;
import org.apache.kafka.common.TopicPartition;

/**
 * The groups that read one topic. Kafka has no index from topic to groups: every group of the
 * cluster is asked for its offsets (a share group's start offsets) on just this topic's partitions, in batches.
 */
public final class TopicConsumers {
    private final ClusterStore store;
    private final AdminClients admins;
    private final GroupListings listings;

    TopicConsumers(ClusterStore store, AdminClients admins, GroupListings listings) {
        this.store = store;
        this.admins = admins;
        this.listings = listings;
    }

    public PageResult<TopicConsumer> list(String clusterId, String topic, PageRequest page) {
        ClusterSession s = ClusterSession.open(store, admins, clusterId);
        List<TopicPartition> partitions = TopicLookup.describe(s.admin(), topic, s.deadline()).partitions().stream()
                .map(p -> new TopicPartition(topic, p.partition()))
                .toList();
        LogOffsets.Lookup endLookup = LogOffsets.start(s, partitions, OffsetSpec.latest());
        List<GroupListing> groups = listings.recent(s);
        Map<String, GroupType> types = new HashMap<>();
        groups.forEach(g -> types.put(g.groupId(), GroupKind.type(g)));
        Map<String, Map<TopicPartition, GroupOffset>> committed = CommittedOffsets.of(s, types, partitions);
        Map<TopicPartition, Long> ends = endLookup.await();
        List<TopicConsumer> rows = new ArrayList<>();
        for (GroupListing group : groups) {
            Map<TopicPartition, GroupOffset> offsets = committed.get(group.groupId());
            if (offsets != null) {
                rows.add(new TopicConsumer(group.groupId(), GroupFigures.typeName(GroupKind.type(group)),
                        group.groupState().orElse(GroupState.UNKNOWN).name(), offsets.size(),
                        GroupFigures.totalLag(offsets, ends)));
            }
        }
        rows.sort(Comparator.comparing(TopicConsumer::groupId, GroupQueries.BY_ID));
        return PageResult.of(rows, page);
    }
}
