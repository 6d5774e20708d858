package app.orvek.agent.message;

import app.orvek.agent.kafka.Deadline;
import app.orvek.agent.store.Registration;
import java.time.Duration;
import java.util.ArrayDeque;
import java.util.ArrayList;
import java.util.Deque;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.Properties;
import org.apache.kafka.clients.consumer.Consumer;
import org.apache.kafka.clients.consumer.ConsumerConfig;

/**
 * A few idle consumers per cluster, kept connected between browses: creating a consumer and
 * fetching its first metadata costs more than a whole warm browse. Readers built for a registration
 * that has since changed or been deleted are closed, never reused.
 */
final class ReaderPool implements AutoCloseable {
    static final int IDLE_PER_CLUSTER = 2;
    /**
     * None: a browse reads only records that exist already, and the fetch its reader sends ahead at a
     * log end would otherwise be held by the broker while the next browse on that reader waits for it.
     */
    private static final Duration FETCH_WAIT = Duration.ZERO;
    /**
     * A browse keeps at most {@link BrowseQuery#MAX_LIMIT} records of a partition: a fetch of 128 KiB
     * holds that many records of up to 256 bytes, where the default of 1 MiB per partition would move
     * 12 MiB for a browse of twelve partitions. Larger records take a few more fetches.
     */
    static final int PARTITION_FETCH_BYTES = 128 * 1024;

    private record Idle(Registration registration, Deque<Consumer<byte[], byte[]>> readers) {
    }

    private final Map<String, Idle> idle = new HashMap<>();
    private boolean closed;

    /** A consumer for this registration, idle or new; give it back by closing the lease. */
    Lease borrow(Registration registration, Deadline deadline) {
        Consumer<byte[], byte[]> reused = null;
        List<Consumer<byte[], byte[]>> stale = List.of();
        synchronized (this) {
            Idle entry = idle.get(registration.id());
            if (entry != null && !entry.registration().equals(registration)) {
                stale = new ArrayList<>(entry.readers());
                entry = null;
            }
            if (entry == null && !closed) {
                entry = new Idle(registration, new ArrayDeque<>());
                idle.put(registration.id(), entry);
            }
            if (entry != null) {
                reused = entry.readers().poll();
            }
        }
        stale.forEach(ReaderFactory::close);
        return new Lease(registration, reused != null ? reused : ReaderFactory.create(registration, "reader", FETCH_WAIT, deadline,
                browseSettings()));
    }

    /** Fetches sized for a browse's few hundred records a partition. */
    private static Properties browseSettings() {
        Properties p = new Properties();
        p.put(ConsumerConfig.MAX_PARTITION_FETCH_BYTES_CONFIG, PARTITION_FETCH_BYTES);
        // As for a search: TCP and the broker's own checks guard the bytes, and a browse only reads them.
        p.put(ConsumerConfig.CHECK_CRCS_CONFIG, false);
        return p;
    }

    private void giveBack(Registration registration, Consumer<byte[], byte[]> reader) {
        synchronized (this) {
            Idle entry = idle.get(registration.id());
            if (!closed && entry != null && entry.registration().equals(registration)
                    && entry.readers().size() < IDLE_PER_CLUSTER) {
                entry.readers().push(reader);
                return;
            }
        }
        ReaderFactory.close(reader);
    }

    /** Closes the idle readers of a cluster whose registration changed or was deleted. */
    void evict(String clusterId) {
        Idle entry;
        synchronized (this) {
            entry = idle.remove(clusterId);
        }
        if (entry != null) {
            entry.readers().forEach(ReaderFactory::close);
        }
    }

    @Override
    public void close() {
        List<Idle> all;
        synchronized (this) {
            closed = true;
            all = new ArrayList<>(idle.values());
            idle.clear();
        }
        all.forEach(entry -> entry.readers().forEach(ReaderFactory::close));
    }

    /** One borrowed consumer; returned to the pool only if the read went well ({@link #reusable()}). */
    final class Lease implements AutoCloseable {
        private final Registration registration;
        private final Consumer<byte[], byte[]> consumer;
        private boolean reusable;

        private Lease(Registration registration, Consumer<byte[], byte[]> consumer) {
            this.registration = registration;
            this.consumer = consumer;
        }

        Consumer<byte[], byte[]> consumer() {
            return consumer;
        }

        /** The read ended normally, so the consumer is in a known state and may serve the next one. */
        void reusable() {
            reusable = true;
        }

        @Override
        public void close() {
            if (reusable) {
                // Drops the assignment and any records fetched ahead for it.
                consumer.unsubscribe();
                giveBack(registration, consumer);
            } else {
                ReaderFactory.close(consumer);
            }
        }
    }
}
