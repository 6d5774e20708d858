package app.orvek.agent.kafka;

import app.orvek.agent.error.NotFound;
import java.util.Collection;
import java.util.HashMap;
import java.util.HashSet;
import java.util.Map;
import java.util.Set;
import java.util.function.Function;
import java.util.stream.Collectors;
import org.apache.kafka.clients.admin.DescribeTopicsOptions;
import org.apache.kafka.clients.admin.ListOffsetsOptions;
import org.apache.kafka.clients.admin.ListOffsetsResult;
import org.apache.kafka.clients.admin.OffsetSpec;
import org.apache.kafka.clients.admin.TopicDescription;
import org.apache.kafka.common.KafkaFuture;
import org.apache.kafka.common.TopicPartition;

/**
 * Offsets of partition logs: first, end, or at a point in time. The client waits for metadata of a
 * partition that does not exist until its deadline runs out, so a group's offsets on a deleted topic
 * (or beyond a topic's partition count) are sorted out first and simply left unread.
 */
public final class LogOffsets {
    private LogOffsets() {
    }

    /** A look-up under way; {@link #await} answers the offset of each partition asked for. */
    public static final class Lookup {
        private final ClusterSession session;
        private final Collection<TopicPartition> partitions;
        private final ListOffsetsResult result;

        private Lookup(ClusterSession session, Collection<TopicPartition> partitions, ListOffsetsResult result) {
            this.session = session;
            this.partitions = partitions;
            this.result = result;
        }

        public Map<TopicPartition, Long> await() {
            Map<TopicPartition, Long> offsets = new HashMap<>();
            for (TopicPartition partition : partitions) {
                offsets.put(partition, session.deadline().await(result.partitionResult(partition)).offset());
            }
            return offsets;
        }
    }

    /** Starts reading the offsets of partitions known to exist; several look-ups can run at once. */
    public static Lookup start(ClusterSession s, Collection<TopicPartition> existing, OffsetSpec spec) {
        if (existing.isEmpty()) {
            return new Lookup(s, existing, null);
        }
        Map<TopicPartition, OffsetSpec> request = existing.stream().collect(Collectors.toMap(Function.identity(), p -> spec));
        return new Lookup(s, existing, s.admin().listOffsets(request, s.deadline().limit(new ListOffsetsOptions())));
    }

    /** First and end offsets, and with a time the first offset at or after it (-1 for none). */
    public record Bounds(Map<TopicPartition, Long> first, Map<TopicPartition, Long> end, Map<TopicPartition, Long> atTime) {
    }

    /** Bounds asked and not yet answered; {@link #await} answers them. */
    public record PendingBounds(Collection<TopicPartition> partitions, Lookup first, Lookup end, Lookup atTime) {
        public Bounds await() {
            return new Bounds(first.await(), end.await(), atTime == null ? Map.of() : atTime.await());
        }
    }

    /** The bounds of partitions known to exist, asked all at once: one round trip, not one per kind. */
    public static Bounds bounds(ClusterSession s, Collection<TopicPartition> existing, Long timestamp) {
        return startBounds(s, existing, timestamp).await();
    }

    /** Starts asking the bounds, so that other calls can run meanwhile. */
    public static PendingBounds startBounds(ClusterSession s, Collection<TopicPartition> existing, Long timestamp) {
        return new PendingBounds(existing, start(s, existing, OffsetSpec.earliest()), start(s, existing, OffsetSpec.latest()),
                timestamp == null ? null : start(s, existing, OffsetSpec.forTimestamp(timestamp)));
    }

    /** The log end of each partition that exists; the others are left out. */
    public static Map<TopicPartition, Long> ends(ClusterSession s, Collection<TopicPartition> partitions) {
        return start(s, existing(s, partitions), OffsetSpec.latest()).await();
    }

    /** The partitions among these whose topic exists and has them. */
    public static Set<TopicPartition> existing(ClusterSession s, Collection<TopicPartition> partitions) {
        Set<String> topics = partitions.stream().map(TopicPartition::topic).collect(Collectors.toSet());
        if (topics.isEmpty()) {
            return Set.of();
        }
        Map<String, KafkaFuture<TopicDescription>> described = s.admin()
                .describeTopics(topics, s.deadline().limit(new DescribeTopicsOptions())).topicNameValues();
        Map<String, Integer> partitionCounts = new HashMap<>();
        for (String topic : topics) {
            try {
                partitionCounts.put(topic, s.deadline().await(described.get(topic)).partitions().size());
            } catch (NotFound e) {
                // Deleted: its partitions have no log to read.
            }
        }
        Set<TopicPartition> existing = new HashSet<>();
        for (TopicPartition partition : partitions) {
            Integer count = partitionCounts.get(partition.topic());
            if (count != null && partition.partition() < count) {
                existing.add(partition);
            }
        }
        return existing;
    }
}
