package app.orvek.agent.group;

import app.orvek.harness.Sandbox;
import java.nio.file.Files;
import java.nio.file.Path;
import java.time.Duration;
import java.util.List;
import java.util.Properties;
import org.apache.kafka.clients.consumer.ConsumerConfig;
import org.apache.kafka.clients.consumer.KafkaShareConsumer;
import org.apache.kafka.common.errors.WakeupException;
import org.apache.kafka.common.serialization.ByteArrayDeserializer;
import org.apache.kafka.common.serialization.Serdes;
import org.apache.kafka.streams.KafkaStreams;
import org.apache.kafka.streams.StreamsBuilder;
import org.apache.kafka.streams.StreamsConfig;
import org.apache.kafka.streams.errors.StreamsUncaughtExceptionHandler;

/** Real members of the two newer group types: a share consumer and a Kafka Streams application. */
final class ShareAndStreamsMembers {
    private ShareAndStreamsMembers() {
    }

    /** A share consumer that keeps reading one topic in its own thread, acknowledging each batch, until closed. */
    static final class ShareMember implements AutoCloseable {
        private final Thread thread;
        private volatile KafkaShareConsumer<byte[], byte[]> consumer;
        private volatile boolean stopping;

        ShareMember(String groupId, String topic) {
            Properties p = new Properties();
            p.put(ConsumerConfig.BOOTSTRAP_SERVERS_CONFIG, Sandbox.plaintext());
            p.put(ConsumerConfig.GROUP_ID_CONFIG, groupId);
            p.put(ConsumerConfig.CLIENT_ID_CONFIG, "orvek-test-share");
            p.put(ConsumerConfig.KEY_DESERIALIZER_CLASS_CONFIG, ByteArrayDeserializer.class.getName());
            p.put(ConsumerConfig.VALUE_DESERIALIZER_CLASS_CONFIG, ByteArrayDeserializer.class.getName());
            thread = new Thread(() -> {
                try (KafkaShareConsumer<byte[], byte[]> c = new KafkaShareConsumer<>(p)) {
                    consumer = c;
                    c.subscribe(List.of(topic));
                    while (!stopping) {
                        // Each poll acknowledges what the one before delivered; the commit makes that durable now.
                        if (!c.poll(Duration.ofMillis(100)).isEmpty()) {
                            c.commitSync();
                        }
                    }
                } catch (WakeupException e) {
                    // closing
                }
            }, "test-share-" + groupId);
            thread.start();
        }

        @Override
        public void close() throws InterruptedException {
            stopping = true;
            KafkaShareConsumer<byte[], byte[]> c = consumer;
            if (c != null) {
                c.wakeup();
            }
            thread.join(GroupFixtures.WAIT.toMillis());
        }
    }

    /** A Kafka Streams application (the Streams group protocol) that reads one topic and commits every 100 ms. */
    static final class StreamsApp implements AutoCloseable {
        private final KafkaStreams streams;
        private final Path stateDir;

        StreamsApp(String applicationId, String topic) throws Exception {
            stateDir = Files.createTempDirectory("orvek-streams-");
            Properties p = new Properties();
            p.put(StreamsConfig.APPLICATION_ID_CONFIG, applicationId);
            p.put(StreamsConfig.BOOTSTRAP_SERVERS_CONFIG, Sandbox.plaintext());
            p.put(StreamsConfig.GROUP_PROTOCOL_CONFIG, "streams");
            p.put(StreamsConfig.STATE_DIR_CONFIG, stateDir.toString());
            p.put(StreamsConfig.COMMIT_INTERVAL_MS_CONFIG, 100);
            p.put(StreamsConfig.CLIENT_ID_CONFIG, "orvek-test-streams");
            p.put(StreamsConfig.consumerPrefix(ConsumerConfig.AUTO_OFFSET_RESET_CONFIG), "earliest");
            StreamsBuilder builder = new StreamsBuilder();
            builder.stream(topic, org.apache.kafka.streams.kstream.Consumed.with(Serdes.ByteArray(), Serdes.ByteArray()))
                    .foreach((key, value) -> { });
            streams = new KafkaStreams(builder.build(), p);
            streams.setUncaughtExceptionHandler(e -> StreamsUncaughtExceptionHandler.StreamThreadExceptionResponse.SHUTDOWN_CLIENT);
            streams.start();
        }

        @Override
        public void close() throws Exception {
            streams.close(GroupFixtures.WAIT);
            streams.cleanUp();
            try (var files = Files.walk(stateDir)) {
                files.sorted(java.util.Comparator.reverseOrder()).forEach(f -> f.toFile().delete());
            }
        }
    }
}
