package app.orvek.agent.group;

import java.util.Set;
import org.apache.kafka.clients.admin.GroupListing;
import org.apache.kafka.common.GroupType;

/**
 * Which of the broker's groups the consumer-group pages show: classic groups of consumers (not
 * Connect's or other protocols' groups), groups of the consumer protocol, share groups and Kafka
 * Streams groups.
 */
final class GroupKind {
    /** Classic groups of plain consumers carry the "consumer" protocol, or none when they only commit offsets. */
    private static final Set<String> CONSUMER_PROTOCOLS = Set.of("", "consumer");

    private GroupKind() {
    }

    static boolean shown(GroupListing group) {
        GroupType type = type(group);
        return type == GroupType.SHARE || type == GroupType.STREAMS || CONSUMER_PROTOCOLS.contains(group.protocol());
    }

    /** The listing's type; a broker too old to say has only classic groups. */
    static GroupType type(GroupListing group) {
        return group.type().orElse(GroupType.CLASSIC);
    }

    /** Share groups keep a start offset per partition instead of committed offsets, and cannot be reset from here. */
    static boolean share(GroupType type) {
        return type == GroupType.SHARE;
    }
}
