package app.orvek.agent.message;

import app.orvek.agent.kafka.ClientCreation;
import app.orvek.agent.kafka.ClientSettings;
import app.orvek.agent.kafka.Deadline;
import app.orvek.agent.store.Registration;
import java.time.Duration;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import org.apache.kafka.clients.producer.KafkaProducer;
import org.apache.kafka.clients.producer.Producer;
import org.slf4j.Logger;
import org.slf4j.LoggerFactory;

/**
 * One producer per registered cluster, kept for reuse. A producer serves exactly the registration it
 * was built from; after a change or deletion it is closed and the next request gets a fresh one.
 */
final class Producers implements AutoCloseable {
    private static final Logger LOG = LoggerFactory.getLogger(Producers.class);
    private static final Duration CLOSE_GRACE = Duration.ofSeconds(2);

    private record Entry(Registration registration, Producer<byte[], byte[]> producer) {
    }

    private final Map<String, Entry> cache = new HashMap<>();

    /** The cached producer for exactly this registration, created on first use within the deadline. */
    Producer<byte[], byte[]> producer(Registration registration, Deadline deadline) {
        synchronized (this) {
            Entry entry = cache.get(registration.id());
            if (entry != null && entry.registration().equals(registration)) {
                return entry.producer();
            }
        }
        // Created outside the lock: a slow login to one cluster must not hold up sends to others.
        Producer<byte[], byte[]> created = ClientCreation.create(
                () -> new KafkaProducer<byte[], byte[]>(ClientSettings.producer(registration)), deadline);
        synchronized (this) {
            Entry entry = cache.get(registration.id());
            if (entry != null && entry.registration().equals(registration)) {
                closeLater(created);
                return entry.producer();
            }
            cache.put(registration.id(), new Entry(registration, created));
            if (entry != null) {
                closeLater(entry.producer());
            }
            return created;
        }
    }

    void evict(String clusterId) {
        Entry entry;
        synchronized (this) {
            entry = cache.remove(clusterId);
        }
        if (entry != null) {
            closeLater(entry.producer());
        }
    }

    /** Closing waits for sends in flight; that must not hold up the request that changed the cluster. */
    private static void closeLater(Producer<byte[], byte[]> producer) {
        Thread closer = new Thread(() -> closeQuietly(producer), "orvek-producer-closer");
        closer.setDaemon(true);
        closer.start();
    }

    private static void closeQuietly(Producer<byte[], byte[]> producer) {
        try {
            producer.close(CLOSE_GRACE);
        } catch (RuntimeException e) {
            LOG.warn("Closing a producer failed: {}", e.toString());
        }
    }

    @Override
    public void close() {
        List<Entry> all;
        synchronized (this) {
            all = new ArrayList<>(cache.values());
            cache.clear();
        }
        all.forEach(entry -> closeQuietly(entry.producer()));
    }
}
