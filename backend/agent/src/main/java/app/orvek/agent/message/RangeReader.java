package app.orvek.agent.message;

import app.orvek.agent.kafka.KafkaFailures;
import app.orvek.agent.kafka.Deadline;
import java.time.Duration;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.HashSet;
import java.util.List;
import java.util.Map;
import java.util.Set;
import org.apache.kafka.clients.consumer.Consumer;
import org.apache.kafka.clients.consumer.ConsumerRecord;
import org.apache.kafka.clients.consumer.ConsumerRecords;
import org.apache.kafka.common.TopicPartition;

/** Reads offset ranges of several partitions at once, each up to a count, within a deadline. */
final class RangeReader {
    private static final Duration POLL_SLICE = Duration.ofMillis(200);

    /** The records read, and whether a partition still had records in its range when its count was reached. */
    record Outcome(List<ConsumerRecord<byte[], byte[]>> records, boolean newerLeftOut) {
    }

    private RangeReader() {
    }

    /**
     * Positions the consumer at the ranges' starts (its other partitions paused) and sends their first
     * fetch without waiting for it; answers the records it already held there. The fetch travels while
     * the caller does other work; {@link #read} goes on from here.
     */
    static ConsumerRecords<byte[], byte[]> begin(Consumer<byte[], byte[]> consumer, Map<TopicPartition, OffsetRange> ranges) {
        consumer.pause(consumer.assignment().stream().filter(p -> !ranges.containsKey(p)).toList());
        consumer.resume(ranges.keySet());
        ranges.forEach((partition, range) -> consumer.seek(partition, range.start()));
        return consumer.poll(Duration.ZERO);
    }

    /**
     * Reads the ranges {@link #begin} positioned the consumer at, starting with the records it answered;
     * each partition is paused once read.
     */
    static Outcome read(Consumer<byte[], byte[]> consumer, Map<TopicPartition, OffsetRange> ranges, int perPartition,
                        Deadline deadline, ConsumerRecords<byte[], byte[]> begun) {
        Map<TopicPartition, List<ConsumerRecord<byte[], byte[]>>> read = new HashMap<>();
        ranges.keySet().forEach(p -> read.put(p, new ArrayList<>()));
        Set<TopicPartition> open = new HashSet<>(ranges.keySet());
        boolean newerLeftOut = false;
        ConsumerRecords<byte[], byte[]> batch = begun;
        while (!open.isEmpty()) {
            for (TopicPartition partition : batch.partitions()) {
                List<ConsumerRecord<byte[], byte[]>> kept = read.get(partition);
                long end = ranges.get(partition).end();
                for (ConsumerRecord<byte[], byte[]> record : batch.records(partition)) {
                    if (record.offset() >= end || kept.size() >= perPartition) {
                        break;
                    }
                    kept.add(record);
                }
            }
            for (TopicPartition partition : List.copyOf(open)) {
                List<ConsumerRecord<byte[], byte[]>> kept = read.get(partition);
                long end = ranges.get(partition).end();
                boolean full = kept.size() >= perPartition;
                // The position passes offsets without records (compacted away, transaction markers) too.
                if (full || consumer.position(partition, deadline.remaining()) >= end) {
                    newerLeftOut |= full && kept.get(kept.size() - 1).offset() + 1 < end;
                    consumer.pause(List.of(partition));
                    open.remove(partition);
                }
            }
            if (!open.isEmpty()) {
                if (deadline.expired()) {
                    throw KafkaFailures.timeout(deadline.bootstrapServers());
                }
                batch = consumer.poll(min(POLL_SLICE, deadline.remaining()));
            }
        }
        List<ConsumerRecord<byte[], byte[]>> all = new ArrayList<>();
        read.values().forEach(all::addAll);
        return new Outcome(all, newerLeftOut);
    }

    private static Duration min(Duration a, Duration b) {
        return a.compareTo(b) <= 0 ? a : b;
    }
}
