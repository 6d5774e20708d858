package app.orvek.agent.rates;

import app.orvek.agent.error.BadRequest;
import app.orvek.agent.error.NotFound;
import app.orvek.agent.kafka.Deadline;
import java.util.Collection;
import java.util.HashMap;
import java.util.LinkedHashMap;
import java.util.Map;
import java.util.function.Function;
import java.util.stream.Collectors;
import org.apache.kafka.clients.admin.Admin;
import org.apache.kafka.clients.admin.ConsumerGroupDescription;
import org.apache.kafka.clients.admin.DescribeConsumerGroupsOptions;
import org.apache.kafka.clients.admin.DescribeConsumerGroupsResult;
import org.apache.kafka.clients.admin.DescribeTopicsOptions;
import org.apache.kafka.clients.admin.ListConsumerGroupOffsetsOptions;
import org.apache.kafka.clients.admin.ListConsumerGroupOffsetsResult;
import org.apache.kafka.clients.admin.ListConsumerGroupOffsetsSpec;
import org.apache.kafka.clients.admin.ListOffsetsOptions;
import org.apache.kafka.clients.admin.ListOffsetsResult;
import org.apache.kafka.clients.admin.OffsetSpec;
import org.apache.kafka.clients.admin.TopicDescription;
import org.apache.kafka.clients.consumer.OffsetAndMetadata;
import org.apache.kafka.common.GroupState;
import org.apache.kafka.common.KafkaFuture;
import org.apache.kafka.common.TopicPartition;

/**
 * The sampler's Kafka calls on one cluster in one tick. Each is a single batched Admin call over
 * everything watched there, and each is reported to the {@link RateSampling.CallCounter}.
 */
final class OffsetReads {
    private final String clusterId;
    private final Admin admin;
    private final Deadline deadline;
    private final RateSampling.CallCounter counter;

    /** A group's committed offsets, and whether it has members; null members for a group that does not exist. */
    record GroupReading(Map<TopicPartition, Long> committed, Integer members) {
    }

    OffsetReads(String clusterId, Admin admin, Deadline deadline, RateSampling.CallCounter counter) {
        this.clusterId = clusterId;
        this.admin = admin;
        this.deadline = deadline;
        this.counter = counter;
    }

    /** Committed offsets and member counts of the groups, from two calls sent together. */
    Map<String, GroupReading> groups(Collection<String> groupIds) {
        if (groupIds.isEmpty()) {
            return Map.of();
        }
        Map<String, ListConsumerGroupOffsetsSpec> specs = new LinkedHashMap<>();
        groupIds.forEach(id -> specs.put(id, new ListConsumerGroupOffsetsSpec()));
        counter.called(clusterId, "listConsumerGroupOffsets");
        ListConsumerGroupOffsetsResult offsets = admin.listConsumerGroupOffsets(specs, deadline.limit(new ListConsumerGroupOffsetsOptions()));
        counter.called(clusterId, "describeConsumerGroups");
        DescribeConsumerGroupsResult described = admin.describeConsumerGroups(groupIds, deadline.limit(new DescribeConsumerGroupsOptions()));
        Map<String, GroupReading> readings = new HashMap<>();
        for (String groupId : groupIds) {
            Integer members = members(described.describedGroups().get(groupId));
            Map<TopicPartition, Long> committed = new HashMap<>();
            if (members != null) {
                committed(offsets.partitionsToOffsetAndMetadata(groupId)).forEach((partition, offset) -> {
                    // A partition asked for but never committed on comes back with no offset.
                    if (offset != null) {
                        committed.put(partition, offset.offset());
                    }
                });
            }
            readings.put(groupId, new GroupReading(committed, members));
        }
        return readings;
    }

    private Integer members(KafkaFuture<ConsumerGroupDescription> future) {
        try {
            ConsumerGroupDescription group = deadline.await(future);
            return group.groupState() == GroupState.DEAD ? null : group.members().size();
        } catch (NotFound e) {
            return null;
        }
    }

    private Map<TopicPartition, OffsetAndMetadata> committed(KafkaFuture<Map<TopicPartition, OffsetAndMetadata>> future) {
        try {
            return deadline.await(future);
        } catch (NotFound e) {
            return Map.of();
        }
    }

    /** The partition count of each topic that exists; a deleted topic, or a name no topic can have, is left out. */
    Map<String, Integer> partitionCounts(Collection<String> topics) {
        if (topics.isEmpty()) {
            return Map.of();
        }
        counter.called(clusterId, "describeTopics");
        Map<String, KafkaFuture<TopicDescription>> described =
                admin.describeTopics(topics, deadline.limit(new DescribeTopicsOptions())).topicNameValues();
        Map<String, Integer> counts = new HashMap<>();
        for (String topic : topics) {
            try {
                counts.put(topic, deadline.await(described.get(topic)).partitions().size());
            } catch (NotFound | BadRequest e) {
                // Not there, so nothing to sample.
            }
        }
        return counts;
    }

    /** End offsets of the partitions; one deleted meanwhile is left out. */
    Map<TopicPartition, Long> ends(Collection<TopicPartition> partitions) {
        if (partitions.isEmpty()) {
            return Map.of();
        }
        counter.called(clusterId, "listOffsets");
        Map<TopicPartition, OffsetSpec> request = partitions.stream()
                .collect(Collectors.toMap(Function.identity(), p -> OffsetSpec.latest()));
        ListOffsetsResult result = admin.listOffsets(request, deadline.limit(new ListOffsetsOptions()));
        Map<TopicPartition, Long> ends = new HashMap<>();
        for (TopicPartition partition : partitions) {
            try {
                ends.put(partition, deadline.await(result.partitionResult(partition)).offset());
            } catch (NotFound e) {
                // Deleted between the two calls.
            }
        }
        return ends;
    }
}
