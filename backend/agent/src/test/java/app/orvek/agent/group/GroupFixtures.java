package app.orvek.agent.group;

import static org.junit.jupiter.api.Assertions.assertEquals;

import app.orvek.agent.TestAgent;
import app.orvek.harness.AgentClient.Reply;
import app.orvek.harness.Sandbox;
import java.time.Duration;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.Properties;
import java.util.Set;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.TimeUnit;
import org.apache.kafka.clients.admin.Admin;
import org.apache.kafka.clients.admin.AdminClientConfig;
import org.apache.kafka.clients.consumer.ConsumerConfig;
import org.apache.kafka.clients.consumer.KafkaConsumer;
import org.apache.kafka.clients.consumer.OffsetAndMetadata;
import org.apache.kafka.clients.producer.KafkaProducer;
import org.apache.kafka.clients.producer.ProducerConfig;
import org.apache.kafka.clients.producer.ProducerRecord;
import org.apache.kafka.common.TopicPartition;
import org.apache.kafka.common.errors.WakeupException;
import org.apache.kafka.common.serialization.ByteArrayDeserializer;
import org.apache.kafka.common.serialization.ByteArraySerializer;

/** Topics, records and real Java-client consumers on the sandbox broker, for the group tests. */
public final class GroupFixtures {
    public static final Duration WAIT = Duration.ofSeconds(30);

    private GroupFixtures() {
    }

    /** A fresh topic, made through the agent (which waits until the broker shows it). */
    public static String topic(TestAgent agent, String clusterId, String prefix, int partitions) {
        String name = Sandbox.uniqueTopic(prefix);
        Reply created = agent.post("/api/v1/clusters/" + clusterId + "/topics",
                Map.of("name", name, "partitions", partitions, "replicationFactor", 1, "configs", Map.of()));
        assertEquals(201, created.status(), created.text());
        return name;
    }

    /** Writes {@code count} records to one partition; record i carries the time {@code firstTimestamp + i * spacingMs}. */
    static void produce(String topic, int partition, int count, long firstTimestamp, long spacingMs) {
        Properties p = new Properties();
        p.put(ProducerConfig.BOOTSTRAP_SERVERS_CONFIG, Sandbox.plaintext());
        p.put(ProducerConfig.KEY_SERIALIZER_CLASS_CONFIG, ByteArraySerializer.class.getName());
        p.put(ProducerConfig.VALUE_SERIALIZER_CLASS_CONFIG, ByteArraySerializer.class.getName());
        try (KafkaProducer<byte[], byte[]> producer = new KafkaProducer<>(p)) {
            for (int i = 0; i < count; i++) {
                producer.send(new ProducerRecord<>(topic, partition, firstTimestamp + i * spacingMs, null, ("r" + i).getBytes()));
            }
            producer.flush();
        }
    }

    static void produce(String topic, int partition, int count) {
        produce(topic, partition, count, System.currentTimeMillis(), 1);
    }

    public static Properties consumer(String groupId, String protocol) {
        Properties p = new Properties();
        p.put(ConsumerConfig.BOOTSTRAP_SERVERS_CONFIG, Sandbox.plaintext());
        p.put(ConsumerConfig.GROUP_ID_CONFIG, groupId);
        p.put(ConsumerConfig.GROUP_PROTOCOL_CONFIG, protocol);
        p.put(ConsumerConfig.CLIENT_ID_CONFIG, "orvek-test-" + protocol);
        p.put(ConsumerConfig.KEY_DESERIALIZER_CLASS_CONFIG, ByteArrayDeserializer.class.getName());
        p.put(ConsumerConfig.VALUE_DESERIALIZER_CLASS_CONFIG, ByteArrayDeserializer.class.getName());
        p.put(ConsumerConfig.ENABLE_AUTO_COMMIT_CONFIG, false);
        p.put(ConsumerConfig.AUTO_OFFSET_RESET_CONFIG, "earliest");
        return p;
    }

    /**
     * A consumer of the group that subscribes, commits the given offsets (partition → offset) and
     * leaves: afterwards the group is empty, with exactly those commits.
     */
    public static void commitAndLeave(String groupId, String topic, Map<Integer, Long> offsets) {
        try (KafkaConsumer<byte[], byte[]> consumer = new KafkaConsumer<>(consumer(groupId, "classic"))) {
            consumer.subscribe(List.of(topic));
            long end = System.nanoTime() + WAIT.toNanos();
            while (consumer.assignment().isEmpty() && System.nanoTime() < end) {
                consumer.poll(Duration.ofMillis(100));
            }
            Map<TopicPartition, OffsetAndMetadata> commits = new HashMap<>();
            offsets.forEach((partition, offset) -> commits.put(new TopicPartition(topic, partition), new OffsetAndMetadata(offset)));
            consumer.commitSync(commits);
        }
    }

    /** A member that keeps reading in its own thread until closed, committing as it goes. */
    static final class RunningConsumer implements AutoCloseable {
        private final CountDownLatch caughtUp = new CountDownLatch(1);
        private final Thread thread;
        private volatile KafkaConsumer<byte[], byte[]> consumer;
        private volatile boolean stopping;

        RunningConsumer(String groupId, Set<String> topics, String protocol) {
            thread = new Thread(() -> {
                try (KafkaConsumer<byte[], byte[]> c = new KafkaConsumer<>(consumer(groupId, protocol))) {
                    consumer = c;
                    c.subscribe(topics);
                    while (!stopping) {
                        c.poll(Duration.ofMillis(100));
                        if (!c.assignment().isEmpty()) {
                            c.commitSync();
                            if (c.endOffsets(c.assignment()).entrySet().stream()
                                    .allMatch(e -> c.position(e.getKey()) >= e.getValue())) {
                                caughtUp.countDown();
                            }
                        }
                    }
                } catch (WakeupException e) {
                    // closing
                }
            }, "test-consumer-" + groupId);
            thread.start();
        }

        /** Waits until the member has read and committed everything of its partitions. */
        RunningConsumer awaitCaughtUp() throws InterruptedException {
            if (!caughtUp.await(WAIT.toSeconds(), TimeUnit.SECONDS)) {
                throw new AssertionError("the consumer did not catch up");
            }
            return this;
        }

        @Override
        public void close() throws InterruptedException {
            stopping = true;
            KafkaConsumer<byte[], byte[]> c = consumer;
            if (c != null) {
                c.wakeup();
            }
            thread.join(WAIT.toMillis());
        }
    }

    public static Admin admin() {
        Properties p = new Properties();
        p.put(AdminClientConfig.BOOTSTRAP_SERVERS_CONFIG, Sandbox.plaintext());
        return Admin.create(p);
    }
}
