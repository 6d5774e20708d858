package app.orvek.agent.group;

import app.orvek.agent.error.Conflict;
import app.orvek.agent.error.NotFound;
import app.orvek.agent.kafka.AdminClients;
import app.orvek.agent.kafka.ClusterSession;
import app.orvek.agent.store.ClusterStore;
import java.util.List;
import java.util.Map;
import java.util.Set;
import java.util.stream.Collectors;
import org.apache.kafka.clients.admin.DeleteConsumerGroupOffsetsOptions;
import org.apache.kafka.clients.admin.DeleteConsumerGroupsOptions;
import org.apache.kafka.clients.consumer.OffsetAndMetadata;
import org.apache.kafka.common.TopicPartition;

/** Deleting a group, or a group's offsets on one topic. */
public final class GroupChanges {
    private final ClusterStore store;
    private final AdminClients admins;
    private final GroupListings listings;

    GroupChanges(ClusterStore store, AdminClients admins, GroupListings listings) {
        this.store = store;
        this.admins = admins;
        this.listings = listings;
    }

    /** Kafka deletes only groups without members: a group in use is a 409. */
    public void delete(String clusterId, String groupId) {
        ClusterSession s = ClusterSession.open(store, admins, clusterId);
        try {
            s.deadline().await(s.admin().deleteConsumerGroups(List.of(groupId),
                    s.deadline().limit(new DeleteConsumerGroupsOptions())).deletedGroups().get(groupId));
        } catch (NotFound e) {
            throw GroupLookup.notFound(groupId);
        } catch (Conflict e) {
            throw new Conflict("Consumer group " + groupId + " has active members; stop its consumers before deleting it", e);
        }
        listings.forget(clusterId);
    }

    /** Kafka refuses while a member is subscribed to the topic: that is a 409. */
    public void deleteOffsets(String clusterId, String groupId, String topic) {
        ClusterSession s = ClusterSession.open(store, admins, clusterId);
        if (GroupKind.share(GroupLookup.type(s, listings, groupId))) {
            throw new Conflict("Group " + groupId + " is a share group; it keeps start offsets, not committed offsets, to delete");
        }
        Map<TopicPartition, OffsetAndMetadata> committed = CommittedOffsets.of(s, groupId);
        Set<TopicPartition> onTopic = committed.keySet().stream()
                .filter(p -> p.topic().equals(topic))
                .collect(Collectors.toSet());
        if (onTopic.isEmpty()) {
            throw new NotFound("Consumer group " + groupId + " has no committed offsets on topic " + topic);
        }
        try {
            s.deadline().await(s.admin().deleteConsumerGroupOffsets(groupId, onTopic,
                    s.deadline().limit(new DeleteConsumerGroupOffsetsOptions())).all());
        } catch (Conflict e) {
            throw new Conflict("Consumer group " + groupId + " is subscribed to topic " + topic
                    + "; stop its consumers before deleting its offsets there", e);
        }
    }
}
