package app.orvek.agent.group;

import app.orvek.agent.error.NotFound;
import app.orvek.agent.kafka.ClusterSession;
import java.util.ArrayDeque;
import java.util.Collection;
import java.util.Deque;
import java.util.HashMap;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import org.apache.kafka.clients.admin.ListConsumerGroupOffsetsOptions;
import org.apache.kafka.clients.admin.ListConsumerGroupOffsetsResult;
import org.apache.kafka.clients.admin.ListConsumerGroupOffsetsSpec;
import org.apache.kafka.clients.consumer.OffsetAndMetadata;
import org.apache.kafka.common.TopicPartition;

/**
 * Committed offsets of many groups. One Admin call asks for a whole batch of groups (the client
 * sends one request per coordinator), and only a few such calls are in flight at a time, so ten
 * thousand groups cost a handful of round trips and bounded memory.
 */
final class CommittedOffsets {
    static final int GROUPS_PER_CALL = 1_000;
    static final int CALLS_IN_FLIGHT = 4;

    private record Batch(List<String> groupIds, ListConsumerGroupOffsetsResult result) {
    }

    private CommittedOffsets() {
    }

    /** Every committed offset of one group; empty for a group that has none or does not exist. */
    static Map<TopicPartition, OffsetAndMetadata> of(ClusterSession s, String groupId) {
        return of(s, List.of(groupId), null).getOrDefault(groupId, Map.of());
    }

    /**
     * Each group's committed offsets, on the given partitions only (null: on all). Groups with no
     * offset there, and groups deleted meanwhile, are left out.
     */
    static Map<String, Map<TopicPartition, OffsetAndMetadata>> of(
            ClusterSession s, List<String> groupIds, Collection<TopicPartition> partitions) {
        Map<String, Map<TopicPartition, OffsetAndMetadata>> committed = new HashMap<>();
        Deque<Batch> inFlight = new ArrayDeque<>();
        for (int from = 0; from < groupIds.size(); from += GROUPS_PER_CALL) {
            if (inFlight.size() == CALLS_IN_FLIGHT) {
                collect(s, inFlight.removeFirst(), committed);
            }
            List<String> batch = groupIds.subList(from, Math.min(groupIds.size(), from + GROUPS_PER_CALL));
            Map<String, ListConsumerGroupOffsetsSpec> specs = new LinkedHashMap<>();
            batch.forEach(id -> specs.put(id, new ListConsumerGroupOffsetsSpec().topicPartitions(partitions)));
            inFlight.addLast(new Batch(batch, s.admin().listConsumerGroupOffsets(specs,
                    s.deadline().limit(new ListConsumerGroupOffsetsOptions()))));
        }
        while (!inFlight.isEmpty()) {
            collect(s, inFlight.removeFirst(), committed);
        }
        return committed;
    }

    private static void collect(ClusterSession s, Batch batch, Map<String, Map<TopicPartition, OffsetAndMetadata>> into) {
        for (String groupId : batch.groupIds()) {
            Map<TopicPartition, OffsetAndMetadata> offsets;
            try {
                offsets = s.deadline().await(batch.result().partitionsToOffsetAndMetadata(groupId));
            } catch (NotFound e) {
                continue;
            }
            // A partition asked for but never committed on comes back with no offset.
            Map<TopicPartition, OffsetAndMetadata> present = new HashMap<>();
            offsets.forEach((partition, offset) -> {
                if (offset != null) {
                    present.put(partition, offset);
                }
            });
            if (!present.isEmpty()) {
                into.put(groupId, present);
            }
        }
    }
}
