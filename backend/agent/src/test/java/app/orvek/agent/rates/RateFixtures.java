package app.orvek.agent.rates;

import app.orvek.agent.TestAgent;
import app.orvek.agent.group.GroupFixtures;
import app.orvek.harness.Sandbox;
import com.fasterxml.jackson.databind.JsonNode;
import java.time.Duration;
import java.util.List;
import java.util.Properties;
import java.util.concurrent.Executors;
import java.util.concurrent.ScheduledExecutorService;
import java.util.concurrent.TimeUnit;
import org.apache.kafka.clients.consumer.ConsumerConfig;
import org.apache.kafka.clients.consumer.ConsumerRecords;
import org.apache.kafka.clients.consumer.KafkaConsumer;
import org.apache.kafka.clients.producer.KafkaProducer;
import org.apache.kafka.clients.producer.ProducerConfig;
import org.apache.kafka.clients.producer.ProducerRecord;
import org.apache.kafka.common.errors.WakeupException;
import org.apache.kafka.common.serialization.ByteArraySerializer;

/** Traffic at known rates on the sandbox broker: a steady producer and a consumer held to a pace. */
final class RateFixtures {
    private RateFixtures() {
    }

    /** Writes {@code perSecond} records a second, spread evenly over the topic's partitions, until closed. */
    static final class SteadyProducer implements AutoCloseable {
        private static final int SENDS_PER_SECOND = 50;
        private final KafkaProducer<byte[], byte[]> producer;
        private final ScheduledExecutorService clock = Executors.newSingleThreadScheduledExecutor();
        private long sent;

        SteadyProducer(String topic, int partitions, int perSecond) {
            Properties p = new Properties();
            p.put(ProducerConfig.BOOTSTRAP_SERVERS_CONFIG, Sandbox.plaintext());
            p.put(ProducerConfig.KEY_SERIALIZER_CLASS_CONFIG, ByteArraySerializer.class.getName());
            p.put(ProducerConfig.VALUE_SERIALIZER_CLASS_CONFIG, ByteArraySerializer.class.getName());
            producer = new KafkaProducer<>(p);
            int batch = perSecond / SENDS_PER_SECOND;
            clock.scheduleAtFixedRate(() -> {
                for (int i = 0; i < batch; i++, sent++) {
                    producer.send(new ProducerRecord<>(topic, (int) (sent % partitions), null, ("r" + sent).getBytes()));
                }
            }, 0, 1000 / SENDS_PER_SECOND, TimeUnit.MILLISECONDS);
        }

        @Override
        public void close() throws InterruptedException {
            clock.shutdown();
            clock.awaitTermination(5, TimeUnit.SECONDS);
            producer.close(Duration.ofSeconds(5));
        }
    }

    /** A group member that reads at most {@code perSecond} records a second, committing after each poll. */
    static final class PacedConsumer implements AutoCloseable {
        private final Thread thread;
        private volatile KafkaConsumer<byte[], byte[]> consumer;
        private volatile boolean stopping;

        PacedConsumer(String groupId, String topic, int perSecond) {
            Properties p = GroupFixtures.consumer(groupId, "classic");
            p.put(ConsumerConfig.MAX_POLL_RECORDS_CONFIG, Math.max(1, perSecond / 20));
            thread = new Thread(() -> {
                try (KafkaConsumer<byte[], byte[]> c = new KafkaConsumer<>(p)) {
                    consumer = c;
                    c.subscribe(List.of(topic));
                    // The pace counts from the first record, not from the wait for an assignment.
                    long start = -1;
                    long read = 0;
                    while (!stopping) {
                        ConsumerRecords<byte[], byte[]> records = c.poll(Duration.ofMillis(50));
                        if (start < 0 && !records.isEmpty()) {
                            start = System.nanoTime();
                        }
                        read += records.count();
                        if (!records.isEmpty()) {
                            c.commitSync();
                        }
                        long wait = start + read * 1_000_000_000L / perSecond - System.nanoTime();
                        if (start >= 0 && wait > 0) {
                            Thread.sleep(wait / 1_000_000, (int) (wait % 1_000_000));
                        }
                    }
                } catch (WakeupException | InterruptedException e) {
                    // closing
                }
            }, "paced-consumer-" + groupId);
            thread.start();
        }

        @Override
        public void close() throws InterruptedException {
            stopping = true;
            KafkaConsumer<byte[], byte[]> c = consumer;
            if (c != null) {
                c.wakeup();
            }
            thread.join(GroupFixtures.WAIT.toMillis());
        }
    }

    /** The answer of a GET that must succeed. */
    static JsonNode get(TestAgent agent, String path) {
        TestAgent.Reply reply = agent.get(path);
        if (reply.status() != 200) {
            throw new AssertionError(path + " answered " + reply.status() + ": " + reply.text());
        }
        return reply.json();
    }
}
