package app.orvek.bench;

import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.Properties;
import java.util.Set;
import java.util.concurrent.ExecutionException;
import java.util.concurrent.TimeUnit;
import java.util.stream.Collectors;
import org.apache.kafka.clients.admin.Admin;
import org.apache.kafka.clients.admin.AdminClientConfig;
import org.apache.kafka.clients.admin.NewTopic;
import org.apache.kafka.clients.admin.OffsetSpec;
import org.apache.kafka.clients.consumer.ConsumerConfig;
import org.apache.kafka.clients.consumer.KafkaConsumer;
import org.apache.kafka.clients.producer.KafkaProducer;
import org.apache.kafka.clients.producer.ProducerConfig;
import org.apache.kafka.clients.producer.ProducerRecord;
import org.apache.kafka.common.TopicPartition;
import org.apache.kafka.common.errors.TopicExistsException;
import org.apache.kafka.common.errors.UnknownTopicOrPartitionException;
import org.apache.kafka.common.serialization.ByteArrayDeserializer;
import org.apache.kafka.common.serialization.ByteArraySerializer;

/**
 * The bench broker's data, made once and reused by later runs: many small topics for the list
 * figures and one large 12-partition topic for the browse figures.
 */
final class BenchData {
    static final String TOPIC_PREFIX = "bench-list-";
    static final int TOPIC_COUNT = 10_000;
    static final String RECORDS_TOPIC = "bench-records";
    static final int PARTITIONS = 12;
    static final int RECORDS = 1_200_000;
    static final int RECORD_BYTES = 200;
    /** Record n carries the timestamp FIRST_TIMESTAMP + n ms, so a time maps to a known place. */
    static final long FIRST_TIMESTAMP = 1_767_225_600_000L; // 2026-01-01T00:00:00Z

    private static final int CREATE_BATCH = 500;

    private final String bootstrap;

    BenchData(String bootstrap) {
        this.bootstrap = bootstrap;
    }

    Admin admin() {
        Properties p = new Properties();
        p.put(AdminClientConfig.BOOTSTRAP_SERVERS_CONFIG, bootstrap);
        // Creating thousands of topics in one call can take the broker a while.
        p.put(AdminClientConfig.DEFAULT_API_TIMEOUT_MS_CONFIG, 300_000);
        p.put(AdminClientConfig.REQUEST_TIMEOUT_MS_CONFIG, 120_000);
        return Admin.create(p);
    }

    KafkaProducer<byte[], byte[]> producer(int lingerMs) {
        Properties p = new Properties();
        p.put(ProducerConfig.BOOTSTRAP_SERVERS_CONFIG, bootstrap);
        p.put(ProducerConfig.KEY_SERIALIZER_CLASS_CONFIG, ByteArraySerializer.class.getName());
        p.put(ProducerConfig.VALUE_SERIALIZER_CLASS_CONFIG, ByteArraySerializer.class.getName());
        // Bulk loading: one leader ack and large batches; the tail figures pass linger 0.
        p.put(ProducerConfig.ACKS_CONFIG, "1");
        p.put(ProducerConfig.LINGER_MS_CONFIG, lingerMs);
        p.put(ProducerConfig.BATCH_SIZE_CONFIG, 512 * 1024);
        p.put(ProducerConfig.BUFFER_MEMORY_CONFIG, 128L * 1024 * 1024);
        return new KafkaProducer<>(p);
    }

    /** An assign-only reader with the agent's tail settings: the broker holds an empty fetch up to 100 ms. */
    KafkaConsumer<byte[], byte[]> tailConsumer() {
        Properties p = new Properties();
        p.put(ConsumerConfig.BOOTSTRAP_SERVERS_CONFIG, bootstrap);
        p.put(ConsumerConfig.KEY_DESERIALIZER_CLASS_CONFIG, ByteArrayDeserializer.class.getName());
        p.put(ConsumerConfig.VALUE_DESERIALIZER_CLASS_CONFIG, ByteArrayDeserializer.class.getName());
        p.put(ConsumerConfig.FETCH_MAX_WAIT_MS_CONFIG, 100);
        p.put(ConsumerConfig.ENABLE_AUTO_COMMIT_CONFIG, false);
        return new KafkaConsumer<>(p);
    }

    void ensure() throws Exception {
        try (Admin admin = admin()) {
            ensureListTopics(admin);
            ensureRecords(admin);
        }
    }

    /** Only the large topic, for a run of the figures that read it. */
    void ensureRecords() throws Exception {
        try (Admin admin = admin()) {
            ensureRecords(admin);
        }
    }

    private void ensureListTopics(Admin admin) throws Exception {
        Set<String> existing = admin.listTopics().names().get();
        List<NewTopic> missing = new ArrayList<>();
        for (int i = 0; i < TOPIC_COUNT; i++) {
            String name = String.format("%s%05d", TOPIC_PREFIX, i);
            if (!existing.contains(name)) {
                missing.add(new NewTopic(name, 1, (short) 1));
            }
        }
        long start = System.nanoTime();
        int created = 0;
        for (int from = 0; from < missing.size(); from += CREATE_BATCH) {
            created += createIfMissing(admin, missing.subList(from, Math.min(missing.size(), from + CREATE_BATCH)));
        }
        if (created > 0) {
            System.out.printf("bench data: created %,d topics in %.1f s%n", created, (System.nanoTime() - start) / 1e9);
        }
    }

    /** Creates the topics; answers how many were new. */
    static int createIfMissing(Admin admin, List<NewTopic> topics) throws Exception {
        int created = 0;
        for (var topic : admin.createTopics(topics).values().values()) {
            try {
                topic.get();
                created++;
            } catch (ExecutionException e) {
                // A listing right after a creation can miss topics the broker already has.
                if (!(e.getCause() instanceof TopicExistsException)) {
                    throw e;
                }
            }
        }
        return created;
    }

    private void ensureRecords(Admin admin) throws Exception {
        // Records carry fixed 2026 timestamps: without unlimited retention the broker would delete them.
        createIfMissing(admin, List.of(new NewTopic(RECORDS_TOPIC, PARTITIONS, (short) 1)
                .configs(Map.of("retention.ms", "-1", "retention.bytes", "-1"))));
        Map<TopicPartition, Long> ends = endOffsets(admin, RECORDS_TOPIC, PARTITIONS);
        int perPartition = RECORDS / PARTITIONS;
        long missing = ends.values().stream().mapToLong(end -> Math.max(0, perPartition - end)).sum();
        if (missing == 0) {
            return;
        }
        long start = System.nanoTime();
        try (KafkaProducer<byte[], byte[]> producer = producer(20)) {
            for (int partition = 0; partition < PARTITIONS; partition++) {
                long end = ends.get(new TopicPartition(RECORDS_TOPIC, partition));
                for (long offset = end; offset < perPartition; offset++) {
                    long n = offset * PARTITIONS + partition;
                    producer.send(new ProducerRecord<>(RECORDS_TOPIC, partition, FIRST_TIMESTAMP + n,
                            ("key-" + n).getBytes(StandardCharsets.UTF_8), value(n)));
                }
            }
            producer.flush();
        }
        System.out.printf("bench data: produced %,d records in %.1f s%n", missing, (System.nanoTime() - start) / 1e9);
    }

    /** End offsets, waiting while a topic just created is not yet known to the broker's metadata. */
    static Map<TopicPartition, Long> endOffsets(Admin admin, String topic, int partitions) throws Exception {
        Map<TopicPartition, OffsetSpec> request = new HashMap<>();
        for (int p = 0; p < partitions; p++) {
            request.put(new TopicPartition(topic, p), OffsetSpec.latest());
        }
        for (int attempt = 1; ; attempt++) {
            try {
                return admin.listOffsets(request).all().get(60, TimeUnit.SECONDS).entrySet().stream()
                        .collect(Collectors.toMap(Map.Entry::getKey, e -> e.getValue().offset()));
            } catch (ExecutionException e) {
                if (!(e.getCause() instanceof UnknownTopicOrPartitionException) || attempt == 300) {
                    throw e;
                }
                Thread.sleep(200);
            }
        }
    }

    /** A JSON value of about {@link #RECORD_BYTES} bytes. */
    static byte[] value(long n) {
        StringBuilder json = new StringBuilder(RECORD_BYTES)
                .append("{\"order\":").append(n).append(",\"customer\":\"c-").append(n % 9973)
                .append("\",\"amount\":").append(n % 1000).append(".25,\"note\":\"");
        while (json.length() < RECORD_BYTES - 2) {
            json.append((char) ('a' + json.length() % 26));
        }
        return json.append("\"}").toString().getBytes(StandardCharsets.UTF_8);
    }
}
