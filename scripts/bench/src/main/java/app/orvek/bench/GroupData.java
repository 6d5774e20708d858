package app.orvek.bench;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.Set;
import java.util.concurrent.ExecutionException;
import java.util.concurrent.TimeUnit;
import java.util.stream.Collectors;
import org.apache.kafka.clients.admin.Admin;
import org.apache.kafka.clients.admin.GroupListing;
import org.apache.kafka.clients.admin.ListGroupsOptions;
import org.apache.kafka.clients.admin.NewTopic;
import org.apache.kafka.clients.consumer.OffsetAndMetadata;
import org.apache.kafka.clients.producer.KafkaProducer;
import org.apache.kafka.clients.producer.ProducerRecord;
import org.apache.kafka.common.KafkaFuture;
import org.apache.kafka.common.TopicPartition;

/**
 * The bench broker's consumer groups, made once and reused: 10,000 groups committed on every
 * partition of one 4-partition topic (each a different distance behind its end), and one group
 * committed on all 1,000 partitions of a wide topic.
 */
final class GroupData {
    static final String GROUP_PREFIX = "bench-group-";
    static final int GROUP_COUNT = 10_000;
    static final String TOPIC = "bench-groups";
    static final int PARTITIONS = 4;
    static final int RECORDS_PER_PARTITION = 1_000;
    static final String WIDE_TOPIC = "bench-group-wide";
    static final int WIDE_PARTITIONS = 1_000;
    static final String WIDE_GROUP = "bench-wide-group";

    /** Commits in flight at once while making the groups. */
    private static final int COMMITS_IN_FLIGHT = 200;

    private final BenchData data;

    GroupData(BenchData data) {
        this.data = data;
    }

    static String group(int i) {
        return String.format("%s%05d", GROUP_PREFIX, i);
    }

    void ensure() throws Exception {
        try (Admin admin = data.admin()) {
            // Fixed data kept between runs: no retention may remove it.
            Map<String, String> keep = Map.of("retention.ms", "-1", "retention.bytes", "-1");
            BenchData.createIfMissing(admin, List.of(new NewTopic(TOPIC, PARTITIONS, (short) 1).configs(keep),
                    new NewTopic(WIDE_TOPIC, WIDE_PARTITIONS, (short) 1).configs(keep)));
            fill(admin);
            Set<String> existing = admin.listGroups(ListGroupsOptions.forConsumerGroups()).all().get().stream()
                    .map(GroupListing::groupId).collect(Collectors.toSet());
            List<String> missing = new ArrayList<>();
            for (int i = 0; i < GROUP_COUNT; i++) {
                if (!existing.contains(group(i))) {
                    missing.add(group(i));
                }
            }
            long start = System.nanoTime();
            List<KafkaFuture<Void>> inFlight = new ArrayList<>();
            for (String group : missing) {
                int i = Integer.parseInt(group.substring(GROUP_PREFIX.length()));
                Map<TopicPartition, OffsetAndMetadata> offsets = new HashMap<>();
                for (int p = 0; p < PARTITIONS; p++) {
                    // Group i is i % 1000 records behind on every partition.
                    offsets.put(new TopicPartition(TOPIC, p), new OffsetAndMetadata(RECORDS_PER_PARTITION - i % RECORDS_PER_PARTITION));
                }
                inFlight.add(admin.alterConsumerGroupOffsets(group, offsets).all());
                if (inFlight.size() == COMMITS_IN_FLIGHT) {
                    awaitAll(inFlight);
                }
            }
            awaitAll(inFlight);
            if (!missing.isEmpty()) {
                System.out.printf("bench data: made %,d consumer groups in %.1f s%n", missing.size(), (System.nanoTime() - start) / 1e9);
            }
            if (!existing.contains(WIDE_GROUP)) {
                Map<TopicPartition, OffsetAndMetadata> offsets = new HashMap<>();
                for (int p = 0; p < WIDE_PARTITIONS; p++) {
                    offsets.put(new TopicPartition(WIDE_TOPIC, p), new OffsetAndMetadata(0));
                }
                admin.alterConsumerGroupOffsets(WIDE_GROUP, offsets).all().get(120, TimeUnit.SECONDS);
            }
        }
    }

    /** Writes the records the groups lag behind, once. */
    private void fill(Admin admin) throws Exception {
        Map<TopicPartition, Long> ends = BenchData.endOffsets(admin, TOPIC, PARTITIONS);
        try (KafkaProducer<byte[], byte[]> producer = data.producer(20)) {
            for (int p = 0; p < PARTITIONS; p++) {
                for (long n = ends.get(new TopicPartition(TOPIC, p)); n < RECORDS_PER_PARTITION; n++) {
                    producer.send(new ProducerRecord<>(TOPIC, p, null, BenchData.value(n)));
                }
            }
            producer.flush();
        }
        // The wide topic's partitions must be known to the broker before groups commit on them.
        BenchData.endOffsets(admin, WIDE_TOPIC, WIDE_PARTITIONS);
    }

    private static void awaitAll(List<KafkaFuture<Void>> futures) throws InterruptedException, ExecutionException {
        for (KafkaFuture<Void> future : futures) {
            try {
                future.get(120, TimeUnit.SECONDS);
            } catch (java.util.concurrent.TimeoutException e) {
                throw new IllegalStateException("committing bench group offsets timed out", e);
            }
        }
        futures.clear();
    }
}
