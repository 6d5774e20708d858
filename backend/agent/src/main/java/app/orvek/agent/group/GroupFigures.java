package app.orvek.agent.group;

import java.util.Collection;
import java.util.HashSet;
import java.util.Map;
import java.util.Set;
import org.apache.kafka.clients.admin.ConsumerGroupDescription;
import org.apache.kafka.clients.admin.MemberDescription;
import org.apache.kafka.clients.consumer.OffsetAndMetadata;
import org.apache.kafka.common.GroupType;
import org.apache.kafka.common.Node;
import org.apache.kafka.common.TopicPartition;

/** Lag and the summary figures of a group, from its description, its commits and the log ends. */
final class GroupFigures {
    private GroupFigures() {
    }

    /** End minus committed, never negative: a commit past the end (after a truncation) has nothing left to read. */
    static Long lag(OffsetAndMetadata committed, Long end) {
        return committed == null || end == null ? null : Math.max(0, end - committed.offset());
    }

    /** The sum of the lags; null when there is nothing committed or an end could not be read. */
    static Long totalLag(Map<TopicPartition, OffsetAndMetadata> committed, Map<TopicPartition, Long> ends) {
        if (committed.isEmpty()) {
            return null;
        }
        long total = 0;
        for (Map.Entry<TopicPartition, OffsetAndMetadata> entry : committed.entrySet()) {
            Long lag = lag(entry.getValue(), ends.get(entry.getKey()));
            if (lag == null) {
                return null;
            }
            total += lag;
        }
        return total;
    }

    static GroupSummary summary(ConsumerGroupDescription group, Map<TopicPartition, OffsetAndMetadata> committed,
                                Map<TopicPartition, Long> ends) {
        Set<String> topics = new HashSet<>();
        committed.keySet().forEach(p -> topics.add(p.topic()));
        group.members().forEach(m -> m.assignment().topicPartitions().forEach(p -> topics.add(p.topic())));
        Node coordinator = group.coordinator();
        return new GroupSummary(group.groupId(), typeName(group.type()), group.groupState().name(),
                group.members().size(), topics.size(), totalLag(committed, ends),
                coordinator == null || coordinator.isEmpty() ? null : coordinator.id());
    }

    static String typeName(GroupType type) {
        return (type == null ? GroupType.UNKNOWN : type).name();
    }

    /** Every partition a member is assigned. */
    static Set<TopicPartition> assigned(Collection<MemberDescription> members) {
        Set<TopicPartition> partitions = new HashSet<>();
        members.forEach(m -> partitions.addAll(m.assignment().topicPartitions()));
        return partitions;
    }
}
