package app.orvek.agent.group;

import java.util.HashSet;
import java.util.Map;
import java.util.Set;
import org.apache.kafka.common.GroupType;
import org.apache.kafka.common.Node;
import org.apache.kafka.common.TopicPartition;

/** The summary figures of a group, from its description, its offsets and the log ends. */
final class GroupFigures {
    private GroupFigures() {
    }

    /** The sum of the lags; null when there is no offset or one partition's lag is not known. */
    static Long totalLag(Map<TopicPartition, GroupOffset> offsets, Map<TopicPartition, Long> ends) {
        if (offsets.isEmpty()) {
            return null;
        }
        long total = 0;
        for (Map.Entry<TopicPartition, GroupOffset> entry : offsets.entrySet()) {
            Long lag = entry.getValue().lag(ends.get(entry.getKey()));
            if (lag == null) {
                return null;
            }
            total += lag;
        }
        return total;
    }

    static GroupSummary summary(DescribedGroup group, Map<TopicPartition, GroupOffset> offsets, Map<TopicPartition, Long> ends) {
        Set<String> topics = new HashSet<>();
        offsets.keySet().forEach(p -> topics.add(p.topic()));
        group.assigned().forEach(p -> topics.add(p.topic()));
        Node coordinator = group.coordinator();
        return new GroupSummary(group.groupId(), typeName(group.type()), group.state().name(),
                group.members().size(), topics.size(), totalLag(offsets, ends),
                coordinator == null || coordinator.isEmpty() ? null : coordinator.id());
    }

    static String typeName(GroupType type) {
        return (type == null ? GroupType.UNKNOWN : type).name();
    }
}
