package app.orvek.agent.group;

import app.orvek.agent.error.NotFound;
import app.orvek.agent.kafka.ClusterSession;
import java.util.Collection;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import org.apache.kafka.clients.admin.ConsumerGroupDescription;
import org.apache.kafka.clients.admin.DescribeConsumerGroupsOptions;
import org.apache.kafka.clients.admin.DescribeConsumerGroupsResult;
import org.apache.kafka.common.GroupState;

/** Describes groups by id; a group the cluster does not know (or only as dead) is a 404. */
final class GroupLookup {
    private GroupLookup() {
    }

    /** Starts describing the groups, so that other calls can run meanwhile. */
    static DescribeConsumerGroupsResult start(ClusterSession s, Collection<String> groupIds) {
        return s.admin().describeConsumerGroups(groupIds, s.deadline().limit(new DescribeConsumerGroupsOptions()));
    }

    static ConsumerGroupDescription describe(ClusterSession s, String groupId) {
        return one(s, start(s, List.of(groupId)), groupId);
    }

    /** The one group of a started description, or a 404. */
    static ConsumerGroupDescription one(ClusterSession s, DescribeConsumerGroupsResult started, String groupId) {
        ConsumerGroupDescription group;
        try {
            group = s.deadline().await(started.describedGroups().get(groupId));
        } catch (NotFound e) {
            throw notFound(groupId);
        }
        if (group.groupState() == GroupState.DEAD) {
            throw notFound(groupId);
        }
        return group;
    }

    /** The groups of a started description that still exist; those deleted meanwhile are left out. */
    static Map<String, ConsumerGroupDescription> existing(ClusterSession s, DescribeConsumerGroupsResult started,
                                                          Collection<String> groupIds) {
        Map<String, ConsumerGroupDescription> groups = new HashMap<>();
        for (String groupId : groupIds) {
            try {
                groups.put(groupId, one(s, started, groupId));
            } catch (NotFound e) {
                // Gone between listing and describing.
            }
        }
        return groups;
    }

    static NotFound notFound(String groupId) {
        return new NotFound("Consumer group " + groupId + " not found");
    }
}
