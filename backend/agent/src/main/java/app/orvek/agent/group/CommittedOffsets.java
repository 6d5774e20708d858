package app.orvek.agent.group;

import app.orvek.agent.error.NotFound;
import app.orvek.agent.kafka.ClusterSession;
import java.util.ArrayDeque;
import java.util.ArrayList;
import java.util.Collection;
import java.util.Deque;
import java.util.HashMap;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.function.Function;
import org.apache.kafka.clients.admin.ListConsumerGroupOffsetsOptions;
import org.apache.kafka.clients.admin.ListConsumerGroupOffsetsSpec;
import org.apache.kafka.clients.admin.ListShareGroupOffsetsOptions;
import org.apache.kafka.clients.admin.ListShareGroupOffsetsSpec;
import org.apache.kafka.clients.admin.SharePartitionOffsetInfo;
import org.apache.kafka.clients.consumer.OffsetAndMetadata;
import org.apache.kafka.common.GroupType;
import org.apache.kafka.common.KafkaFuture;
import org.apache.kafka.common.TopicPartition;

/**
 * Committed offsets of many groups (a share group's start offsets). One Admin call asks for a whole
 * batch of groups (the client sends one request per coordinator), and only a few such calls are in
 * flight at a time, so ten thousand groups cost a handful of round trips and bounded memory.
 */
final class CommittedOffsets {
    static final int GROUPS_PER_CALL = 1_000;
    static final int CALLS_IN_FLIGHT = 4;

    /** Starts one call for a batch of groups; answers each group's offsets from it. */
    private interface BatchCall<V> {
        Function<String, KafkaFuture<Map<TopicPartition, V>>> start(List<String> groupIds);
    }

    private record Batch<V>(List<String> groupIds, Function<String, KafkaFuture<Map<TopicPartition, V>>> offsets) {
    }

    private CommittedOffsets() {
    }

    /** Every committed offset of one consumer or Streams group; empty for a group that has none or does not exist. */
    static Map<TopicPartition, OffsetAndMetadata> of(ClusterSession s, String groupId) {
        return batched(s, List.of(groupId), consumers(s, null)).getOrDefault(groupId, Map.of());
    }

    /**
     * Each group's offsets, on the given partitions only (null: on all). Groups with no offset
     * there, and groups deleted meanwhile, are left out.
     */
    static Map<String, Map<TopicPartition, GroupOffset>> of(
            ClusterSession s, Map<String, GroupType> groups, Collection<TopicPartition> partitions) {
        List<String> shares = new ArrayList<>();
        List<String> others = new ArrayList<>();
        groups.forEach((id, type) -> (GroupKind.share(type) ? shares : others).add(id));
        Map<String, Map<TopicPartition, GroupOffset>> offsets = new HashMap<>();
        batched(s, others, consumers(s, partitions)).forEach((id, committed) -> offsets.put(id,
                convert(committed, c -> GroupOffset.committed(c.offset(), c.metadata()))));
        batched(s, shares, shares(s, partitions)).forEach((id, starts) -> offsets.put(id,
                convert(starts, i -> GroupOffset.shareStart(i.startOffset(), i.lag().orElse(null)))));
        return offsets;
    }

    private static BatchCall<OffsetAndMetadata> consumers(ClusterSession s, Collection<TopicPartition> partitions) {
        return ids -> {
            Map<String, ListConsumerGroupOffsetsSpec> specs = new LinkedHashMap<>();
            ids.forEach(id -> specs.put(id, new ListConsumerGroupOffsetsSpec().topicPartitions(partitions)));
            return s.admin().listConsumerGroupOffsets(specs, s.deadline().limit(new ListConsumerGroupOffsetsOptions()))
                    ::partitionsToOffsetAndMetadata;
        };
    }

    private static BatchCall<SharePartitionOffsetInfo> shares(ClusterSession s, Collection<TopicPartition> partitions) {
        return ids -> {
            Map<String, ListShareGroupOffsetsSpec> specs = new LinkedHashMap<>();
            ids.forEach(id -> specs.put(id, new ListShareGroupOffsetsSpec().topicPartitions(partitions)));
            return s.admin().listShareGroupOffsets(specs, s.deadline().limit(new ListShareGroupOffsetsOptions()))
                    ::partitionsToOffsetInfo;
        };
    }

    private static <V> Map<String, Map<TopicPartition, V>> batched(ClusterSession s, List<String> groupIds, BatchCall<V> call) {
        Map<String, Map<TopicPartition, V>> found = new HashMap<>();
        Deque<Batch<V>> inFlight = new ArrayDeque<>();
        for (int from = 0; from < groupIds.size(); from += GROUPS_PER_CALL) {
            if (inFlight.size() == CALLS_IN_FLIGHT) {
                collect(s, inFlight.removeFirst(), found);
            }
            List<String> batch = groupIds.subList(from, Math.min(groupIds.size(), from + GROUPS_PER_CALL));
            inFlight.addLast(new Batch<>(batch, call.start(batch)));
        }
        while (!inFlight.isEmpty()) {
            collect(s, inFlight.removeFirst(), found);
        }
        return found;
    }

    private static <V> void collect(ClusterSession s, Batch<V> batch, Map<String, Map<TopicPartition, V>> into) {
        for (String groupId : batch.groupIds()) {
            Map<TopicPartition, V> offsets;
            try {
                offsets = s.deadline().await(batch.offsets().apply(groupId));
            } catch (NotFound e) {
                continue;
            }
            // A partition asked for but never committed on comes back with no offset.
            Map<TopicPartition, V> present = new HashMap<>();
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

    private static <V> Map<TopicPartition, GroupOffset> convert(Map<TopicPartition, V> offsets, Function<V, GroupOffset> as) {
        Map<TopicPartition, GroupOffset> converted = new HashMap<>();
        offsets.forEach((partition, offset) -> converted.put(partition, as.apply(offset)));
        return converted;
    }
}
