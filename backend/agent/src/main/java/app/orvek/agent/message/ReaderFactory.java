package app.orvek.agent.message;

import app.orvek.agent.error.Quietly;
import app.orvek.agent.kafka.ClientCreation;
import app.orvek.agent.kafka.ClientSettings;
import app.orvek.agent.kafka.Deadline;
import app.orvek.agent.store.Registration;
import java.time.Duration;
import java.util.Properties;
import java.util.concurrent.atomic.AtomicInteger;
import org.apache.kafka.clients.CommonClientConfigs;
import org.apache.kafka.clients.consumer.CloseOptions;
import org.apache.kafka.clients.consumer.Consumer;
import org.apache.kafka.clients.consumer.ConsumerConfig;
import org.apache.kafka.clients.consumer.KafkaConsumer;

/** Creates and closes the assign-only consumers that browse and tail topics. */
public final class ReaderFactory {
    private static final AtomicInteger SEQUENCE = new AtomicInteger();
    private static final Duration CLOSE_GRACE = Duration.ofSeconds(2);

    private ReaderFactory() {
    }

    /**
     * A new consumer; its construction (which may log in) ends within the deadline.
     *
     * @param fetchWait how long the broker may hold a fetch that finds no new records: a pooled browse
     *     reader's last fetch stays in flight at the log end, and the next browse waits for it first
     */
    public static Consumer<byte[], byte[]> create(Registration registration, String role, Duration fetchWait, Deadline deadline) {
        return create(registration, role, fetchWait, deadline, new Properties());
    }

    /** As above, with settings of the caller's own (a whole-topic scan reads in larger fetches). */
    public static Consumer<byte[], byte[]> create(Registration registration, String role, Duration fetchWait, Deadline deadline,
                                                  Properties overrides) {
        Properties p = ClientSettings.consumer(registration);
        // Each client its own id, so that Kafka's per-client metrics do not collide.
        p.put(CommonClientConfigs.CLIENT_ID_CONFIG, "orvek-" + role + "-" + SEQUENCE.incrementAndGet());
        // One poll may carry a whole browse: up to the largest limit from each of many partitions.
        p.put(ConsumerConfig.MAX_POLL_RECORDS_CONFIG, 20_000);
        p.put(ConsumerConfig.FETCH_MAX_WAIT_MS_CONFIG, (int) fetchWait.toMillis());
        p.putAll(overrides);
        return ClientCreation.create(() -> new KafkaConsumer<byte[], byte[]>(p), deadline);
    }

    /** Closes the consumer, letting its in-flight requests end for a moment; a failure is only logged. */
    public static void close(Consumer<byte[], byte[]> consumer) {
        Quietly.close(() -> consumer.close(CloseOptions.timeout(CLOSE_GRACE)), "a consumer");
    }

    /** Closes the consumer without waiting for its in-flight requests: a stopped scan frees its connections at once. */
    public static void closeAtOnce(Consumer<byte[], byte[]> consumer) {
        Quietly.close(() -> consumer.close(CloseOptions.timeout(Duration.ZERO)), "a consumer");
    }
}
