package app.orvek.agent.group;

import app.orvek.agent.error.NotFound;
import app.orvek.agent.group.DescribedGroup.Member;
import app.orvek.agent.kafka.ClusterSession;
import java.util.ArrayList;
import java.util.Collection;
import java.util.HashMap;
import java.util.HashSet;
import java.util.List;
import java.util.Map;
import java.util.Optional;
import java.util.Set;
import org.apache.kafka.clients.admin.ConsumerGroupDescription;
import org.apache.kafka.clients.admin.DescribeConsumerGroupsOptions;
import org.apache.kafka.clients.admin.DescribeShareGroupsOptions;
import org.apache.kafka.clients.admin.DescribeStreamsGroupsOptions;
import org.apache.kafka.clients.admin.GroupListing;
import org.apache.kafka.clients.admin.ShareGroupDescription;
import org.apache.kafka.clients.admin.StreamsGroupDescription;
import org.apache.kafka.clients.admin.StreamsGroupMemberAssignment.TaskIds;
import org.apache.kafka.clients.admin.StreamsGroupSubtopologyDescription;
import org.apache.kafka.common.GroupState;
import org.apache.kafka.common.GroupType;
import org.apache.kafka.common.KafkaFuture;
import org.apache.kafka.common.TopicPartition;

/**
 * Describes groups by id, each through the describe call of its type (consumer, share or Streams);
 * a group the cluster does not know (or only as dead) is a 404.
 */
final class GroupLookup {
    /** Descriptions under way, one future per group. */
    static final class Describing {
        private final ClusterSession s;
        private final Map<String, KafkaFuture<DescribedGroup>> groups = new HashMap<>();

        private Describing(ClusterSession s) {
            this.s = s;
        }

        /** The one group, or a 404. */
        DescribedGroup one(String groupId) {
            DescribedGroup group;
            try {
                group = s.deadline().await(groups.get(groupId));
            } catch (NotFound e) {
                throw notFound(groupId);
            }
            if (group.state() == GroupState.DEAD) {
                throw notFound(groupId);
            }
            return group;
        }

        /** The groups that still exist; those deleted meanwhile are left out. */
        Map<String, DescribedGroup> existing() {
            Map<String, DescribedGroup> found = new HashMap<>();
            for (String groupId : groups.keySet()) {
                try {
                    found.put(groupId, one(groupId));
                } catch (NotFound e) {
                    // Gone between listing and describing.
                }
            }
            return found;
        }
    }

    private GroupLookup() {
    }

    /** The group's type from the group list kept a few seconds, or from a fresh one when it is not there. */
    static GroupType type(ClusterSession s, GroupListings listings, String groupId) {
        Optional<GroupListing> listed = find(listings.recent(s), groupId);
        if (listed.isEmpty()) {
            listed = find(listings.fresh(s), groupId);
        }
        return GroupKind.type(listed.orElseThrow(() -> notFound(groupId)));
    }

    static DescribedGroup describe(ClusterSession s, GroupListings listings, String groupId) {
        return start(s, Map.of(groupId, type(s, listings, groupId))).one(groupId);
    }

    /** Starts describing the groups (id → type), so that other calls can run meanwhile. */
    static Describing start(ClusterSession s, Map<String, GroupType> groups) {
        List<String> consumers = new ArrayList<>();
        List<String> shares = new ArrayList<>();
        List<String> streams = new ArrayList<>();
        groups.forEach((id, type) -> (type == GroupType.SHARE ? shares : type == GroupType.STREAMS ? streams : consumers).add(id));
        Describing describing = new Describing(s);
        if (!consumers.isEmpty()) {
            s.admin().describeConsumerGroups(consumers, s.deadline().limit(new DescribeConsumerGroupsOptions()))
                    .describedGroups().forEach((id, f) -> describing.groups.put(id, f.thenApply(GroupLookup::consumer)));
        }
        if (!shares.isEmpty()) {
            s.admin().describeShareGroups(shares, s.deadline().limit(new DescribeShareGroupsOptions()))
                    .describedGroups().forEach((id, f) -> describing.groups.put(id, f.thenApply(GroupLookup::share)));
        }
        if (!streams.isEmpty()) {
            s.admin().describeStreamsGroups(streams, s.deadline().limit(new DescribeStreamsGroupsOptions()))
                    .describedGroups().forEach((id, f) -> describing.groups.put(id, f.thenApply(GroupLookup::streams)));
        }
        return describing;
    }

    static NotFound notFound(String groupId) {
        return new NotFound("Consumer group " + groupId + " not found");
    }

    private static Optional<GroupListing> find(Collection<GroupListing> groups, String groupId) {
        return groups.stream().filter(g -> g.groupId().equals(groupId)).findFirst();
    }

    private static DescribedGroup consumer(ConsumerGroupDescription g) {
        List<Member> members = g.members().stream()
                .map(m -> new Member(m.consumerId(), m.groupInstanceId().orElse(null), m.clientId(), m.host(),
                        Set.copyOf(m.assignment().topicPartitions())))
                .toList();
        return new DescribedGroup(g.groupId(), g.type(), g.groupState(), g.coordinator(), members);
    }

    private static DescribedGroup share(ShareGroupDescription g) {
        List<Member> members = g.members().stream()
                .map(m -> new Member(m.consumerId(), null, m.clientId(), m.host(), Set.copyOf(m.assignment().topicPartitions())))
                .toList();
        return new DescribedGroup(g.groupId(), GroupType.SHARE, g.groupState(), g.coordinator(), members);
    }

    /** A Streams task is one partition number of its subtopology: that partition of each of its source topics. */
    private static DescribedGroup streams(StreamsGroupDescription g) {
        Map<String, List<String>> sources = new HashMap<>();
        for (StreamsGroupSubtopologyDescription sub : g.subtopologies()) {
            List<String> topics = new ArrayList<>(sub.sourceTopics());
            topics.addAll(sub.repartitionSourceTopics().keySet());
            sources.put(sub.subtopologyId(), topics);
        }
        List<Member> members = g.members().stream()
                .map(m -> new Member(m.memberId(), m.instanceId().orElse(null), m.clientId(), m.clientHost(),
                        tasksAsPartitions(m.assignment().activeTasks(), sources)))
                .toList();
        return new DescribedGroup(g.groupId(), GroupType.STREAMS, g.groupState(), g.coordinator(), members);
    }

    private static Set<TopicPartition> tasksAsPartitions(List<TaskIds> tasks, Map<String, List<String>> sources) {
        Set<TopicPartition> partitions = new HashSet<>();
        for (TaskIds task : tasks) {
            for (String topic : sources.getOrDefault(task.subtopologyId(), List.of())) {
                task.partitions().forEach(p -> partitions.add(new TopicPartition(topic, p)));
            }
        }
        return partitions;
    }
}
