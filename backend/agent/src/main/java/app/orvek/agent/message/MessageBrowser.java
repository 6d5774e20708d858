package app.orvek.agent.message;

import app.orvek.agent.kafka.AdminClients;
import app.orvek.agent.kafka.ClusterSession;
import app.orvek.agent.kafka.Deadline;
import app.orvek.agent.kafka.KafkaFailures;
import app.orvek.agent.kafka.LogOffsets;
import app.orvek.agent.schema.RecordDecoder;
import app.orvek.agent.schema.SchemaRegistries;
import app.orvek.agent.store.ClusterStore;
import app.orvek.agent.topic.TopicLookup;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.Set;
import java.util.function.Supplier;
import org.apache.kafka.clients.admin.TopicDescription;
import org.apache.kafka.clients.consumer.Consumer;
import org.apache.kafka.clients.consumer.ConsumerRecord;
import org.apache.kafka.clients.consumer.ConsumerRecords;
import org.apache.kafka.common.KafkaException;
import org.apache.kafka.common.TopicPartition;

/**
 * Bounded reads of a topic's records. Each chosen partition is read over an exact offset range
 * (seeking, never scanning), the partitions are merged by time, and the answer keeps at most
 * {@code limit} records, oldest first.
 */
final class MessageBrowser {
    /** The answer's order: by time, ties by partition and offset. */
    static final Comparator<ConsumerRecord<byte[], byte[]>> BY_TIME = Comparator
            .comparingLong((ConsumerRecord<byte[], byte[]> r) -> r.timestamp())
            .thenComparingInt(ConsumerRecord::partition)
            .thenComparingLong(ConsumerRecord::offset);

    private final ClusterStore store;
    private final AdminClients admins;
    private final ReaderPool readers;
    private final SchemaRegistries registries;

    MessageBrowser(ClusterStore store, AdminClients admins, ReaderPool readers, SchemaRegistries registries) {
        this.store = store;
        this.admins = admins;
        this.readers = readers;
        this.registries = registries;
    }

    BrowseResult browse(String clusterId, String topic, BrowseQuery query) {
        ClusterSession s = ClusterSession.open(store, admins, clusterId);
        Supplier<TopicDescription> describing = TopicLookup.describeLater(s.admin(), topic, s.deadline());
        Long timestamp = query.position() == BrowsePosition.TIMESTAMP ? query.timestamp() : null;
        try (ReaderPool.Lease lease = readers.borrow(s.registration(), topic, s.deadline())) {
            // A reader that read this topic before knows its partitions: their offsets are asked while the
            // describe confirms them (a missing topic is still a 404, added partitions are still read), and
            // the read begins where its earlier offsets say, kept only if the fresh ones agree.
            List<TopicPartition> known = TopicPartitions.among(lease.knownPartitions(topic), query.partition());
            LogOffsets.PendingBounds asked = known.isEmpty() ? null : LogOffsets.startBounds(s, known, timestamp);
            LogOffsets.Bounds hinted = known.isEmpty() ? null : lease.hints().of(known, timestamp);
            Map<TopicPartition, OffsetRange> guessed = hinted == null ? Map.of() : ranges(query, hinted);
            ConsumerRecords<byte[], byte[]> begun = guessed.isEmpty() ? null : RangeReader.begin(lease.assigned(), guessed);

            TopicDescription described = describing.get();
            List<TopicPartition> partitions = TopicPartitions.chosen(described, query.partition());
            if (asked == null || !Set.copyOf(partitions).equals(Set.copyOf(asked.partitions()))) {
                asked = LogOffsets.startBounds(s, partitions, timestamp);
            }
            LogOffsets.Bounds bounds = asked.await();
            Map<TopicPartition, OffsetRange> ranges = ranges(query, bounds);
            boolean guessedRight = begun != null && lease.holds(described) && sameStarts(guessed, ranges);
            Consumer<byte[], byte[]> consumer = lease.consumer(described);
            lease.hints().remember(bounds, timestamp);
            RangeReader.Outcome read = RangeReader.read(consumer, ranges, query.limit(), s.deadline(),
                    guessedRight ? begun : RangeReader.begin(consumer, ranges));
            BrowseResult result = answer(read, query, bounds.first(), ranges, registries.decoder(s.registration()));
            lease.reusable();
            return result;
        } catch (KafkaException e) {
            throw KafkaFailures.translate(e, s.registration().bootstrapServers());
        }
    }

    /** Each partition's range to read, from where the query starts to the end; partitions with nothing to read are left out. */
    private static Map<TopicPartition, OffsetRange> ranges(BrowseQuery query, LogOffsets.Bounds bounds) {
        Map<TopicPartition, Long> start = startOffsets(query, bounds.first(), bounds.end(), bounds.atTime());
        Map<TopicPartition, OffsetRange> ranges = new HashMap<>();
        start.forEach((partition, from) -> {
            long to = bounds.end().get(partition);
            if (from < to) {
                ranges.put(partition, new OffsetRange(from, to));
            }
        });
        return ranges;
    }

    private static boolean sameStarts(Map<TopicPartition, OffsetRange> guessed, Map<TopicPartition, OffsetRange> ranges) {
        if (!guessed.keySet().equals(ranges.keySet())) {
            return false;
        }
        return ranges.entrySet().stream().allMatch(e -> guessed.get(e.getKey()).start() == e.getValue().start());
    }

    private static BrowseResult answer(RangeReader.Outcome read, BrowseQuery query, Map<TopicPartition, Long> begin,
                                       Map<TopicPartition, OffsetRange> ranges, RecordDecoder decoder) {
        boolean latest = query.position() == BrowsePosition.LATEST;
        boolean olderLeftOut = latest && ranges.entrySet().stream()
                .anyMatch(e -> e.getValue().start() > begin.get(e.getKey()));
        List<ConsumerRecord<byte[], byte[]>> merged = new ArrayList<>(read.records());
        merged.sort(BY_TIME);
        int size = merged.size();
        int limit = query.limit();
        List<ConsumerRecord<byte[], byte[]>> kept = latest
                ? merged.subList(Math.max(0, size - limit), size)
                : merged.subList(0, Math.min(limit, size));
        boolean truncated = size > limit || olderLeftOut || read.newerLeftOut();
        return new BrowseResult(kept.stream().map(record -> MessageRecord.of(record, decoder)).toList(), truncated);
    }

    /** Where each partition's read begins; at most {@code limit} offsets before the end for LATEST. */
    private static Map<TopicPartition, Long> startOffsets(BrowseQuery query, Map<TopicPartition, Long> begin,
                                                          Map<TopicPartition, Long> end, Map<TopicPartition, Long> atTime) {
        Map<TopicPartition, Long> start = new HashMap<>();
        switch (query.position()) {
            case LATEST -> begin.forEach((p, first) -> start.put(p, Math.max(first, end.get(p) - query.limit())));
            case EARLIEST -> start.putAll(begin);
            case OFFSET -> begin.forEach((p, first) -> start.put(p, Math.max(first, Math.min(query.offset(), end.get(p)))));
            // No record at or after the time (-1): the partition has nothing to read.
            case TIMESTAMP -> begin.forEach((p, first) -> start.put(p, atTime.get(p) < 0 ? end.get(p)
                    : Math.max(first, atTime.get(p))));
        }
        return start;
    }
}
