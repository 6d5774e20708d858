package app.orvek.agent.group;

import java.util.HashSet;
import java.util.List;
import java.util.Set;
import org.apache.kafka.common.GroupState;
import org.apache.kafka.common.GroupType;
import org.apache.kafka.common.Node;
import org.apache.kafka.common.TopicPartition;

/** A group as the broker describes it, whatever its type: its state, coordinator and members. */
record DescribedGroup(String groupId, GroupType type, GroupState state, Node coordinator, List<Member> members) {

    /** A member and the partitions assigned to it (a Streams member's tasks, as their source topics' partitions). */
    record Member(String memberId, String groupInstanceId, String clientId, String host, Set<TopicPartition> assigned) {
    }

    /** Every partition a member is assigned. */
    Set<TopicPartition> assigned() {
        Set<TopicPartition> partitions = new HashSet<>();
        members.forEach(m -> partitions.addAll(m.assigned()));
        return partitions;
    }
}
