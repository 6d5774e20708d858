package app.orvek.agent.message;

import app.orvek.agent.Housekeeping;
import app.orvek.agent.kafka.Deadline;
import app.orvek.agent.store.Registration;
import java.time.Duration;
import java.util.ArrayDeque;
import java.util.ArrayList;
import java.util.Deque;
import java.util.HashMap;
import java.util.Iterator;
import java.util.List;
import java.util.Map;
import java.util.Properties;
import java.util.concurrent.ScheduledFuture;
import org.apache.kafka.clients.admin.TopicDescription;
import org.apache.kafka.clients.consumer.Consumer;
import org.apache.kafka.clients.consumer.ConsumerConfig;
import org.apache.kafka.common.TopicPartition;
import org.apache.kafka.common.Uuid;

/**
 * A few idle consumers per cluster, kept connected and assigned to the topic they read last: creating
 * a consumer, or assigning it a topic it has no metadata for, costs a round trip more than a warm
 * browse. Readers built for a registration that has since changed or been deleted are closed, never
 * reused; readers left idle for {@link #IDLE_LIMIT} are closed too, so no connection outlives its use for long.
 */
final class ReaderPool implements AutoCloseable {
    static final int IDLE_PER_CLUSTER = 2;
    static final Duration IDLE_LIMIT = Duration.ofSeconds(30);
    /**
     * None: a browse reads only records that exist already, and the fetch its reader sends ahead at a
     * log end would otherwise be held by the broker while the next browse on that reader waits for it.
     */
    private static final Duration FETCH_WAIT = Duration.ZERO;
    /**
     * The broker returns whole record batches, and a batch larger than a partition's share only for the
     * first partition of a response, so a share below the batch size costs one round trip per partition.
     * 1 MiB holds any batch a topic of default limits accepts.
     */
    static final int PARTITION_FETCH_BYTES = 1024 * 1024;
    /** Bounds one fetch answer, which is also what an idle reader may keep buffered, for topics of many partitions. */
    static final int FETCH_BYTES = 8 * 1024 * 1024;

    /** An idle consumer, the topic it stays assigned to (null for none yet) and the offsets it last saw there. */
    private record Reader(Consumer<byte[], byte[]> consumer, String topic, Uuid topicId, OffsetHints hints,
                          long idleSinceNanos) {
    }

    private record Idle(Registration registration, Deque<Reader> readers) {
    }

    private final Map<String, Idle> idle = new HashMap<>();
    private final Duration idleLimit;
    private final ScheduledFuture<?> sweeps;
    private boolean closed;

    ReaderPool() {
        this(IDLE_LIMIT);
    }

    ReaderPool(Duration idleLimit) {
        this.idleLimit = idleLimit;
        this.sweeps = Housekeeping.every(idleLimit.dividedBy(2), this::closeIdle);
    }

    /** A consumer for this registration, preferably one already assigned to the topic; give it back by closing the lease. */
    Lease borrow(Registration registration, String topic, Deadline deadline) {
        Reader reused = null;
        List<Reader> stale = List.of();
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
                reused = entry.readers().stream().filter(r -> topic.equals(r.topic())).findFirst()
                        .orElse(entry.readers().peek());
                entry.readers().remove(reused);
            }
        }
        stale.forEach(r -> ReaderFactory.close(r.consumer()));
        if (reused != null) {
            return new Lease(registration, reused.consumer(), reused.topic(), reused.topicId(), reused.hints());
        }
        return new Lease(registration, ReaderFactory.create(registration, "reader", FETCH_WAIT, deadline, browseSettings()),
                null, null, new OffsetHints());
    }

    /** Fetches sized for a browse's few hundred records a partition. */
    private static Properties browseSettings() {
        Properties p = new Properties();
        p.put(ConsumerConfig.MAX_PARTITION_FETCH_BYTES_CONFIG, PARTITION_FETCH_BYTES);
        p.put(ConsumerConfig.FETCH_MAX_BYTES_CONFIG, FETCH_BYTES);
        // The system's own receive buffer, which grows with a transfer: the client's 64 KiB default paces a
        // fetch of a few MiB in small windows (a fetch of twelve partitions took about 1.4x as long with it).
        p.put(ConsumerConfig.RECEIVE_BUFFER_CONFIG, -1);
        // Records beyond a browse's limit stay unparsed in the fetched buffers.
        p.put(ConsumerConfig.MAX_POLL_RECORDS_CONFIG, BrowseQuery.MAX_LIMIT);
        // As for a search: TCP and the broker's own checks guard the bytes, and a browse only reads them.
        p.put(ConsumerConfig.CHECK_CRCS_CONFIG, false);
        return p;
    }

    private void giveBack(Registration registration, Reader reader) {
        synchronized (this) {
            Idle entry = idle.get(registration.id());
            if (!closed && entry != null && entry.registration().equals(registration)
                    && entry.readers().size() < IDLE_PER_CLUSTER) {
                entry.readers().push(reader);
                return;
            }
        }
        ReaderFactory.close(reader.consumer());
    }

    /** Closes the idle readers of a cluster whose registration changed or was deleted. */
    void evict(String clusterId) {
        Idle entry;
        synchronized (this) {
            entry = idle.remove(clusterId);
        }
        if (entry != null) {
            entry.readers().forEach(r -> ReaderFactory.close(r.consumer()));
        }
    }

    private void closeIdle() {
        long now = System.nanoTime();
        List<Reader> expired = new ArrayList<>();
        synchronized (this) {
            for (Idle entry : idle.values()) {
                for (Iterator<Reader> it = entry.readers().iterator(); it.hasNext(); ) {
                    Reader reader = it.next();
                    if (now - reader.idleSinceNanos() >= idleLimit.toNanos()) {
                        expired.add(reader);
                        it.remove();
                    }
                }
            }
        }
        expired.forEach(r -> ReaderFactory.close(r.consumer()));
    }

    @Override
    public void close() {
        List<Idle> all;
        synchronized (this) {
            closed = true;
            all = new ArrayList<>(idle.values());
            idle.clear();
        }
        sweeps.cancel(false);
        all.forEach(entry -> entry.readers().forEach(r -> ReaderFactory.close(r.consumer())));
    }

    /**
     * One borrowed consumer. It goes back to the pool unless it was handed out for a read that did not
     * end normally ({@link #reusable()}), which would leave it in an unknown state.
     */
    final class Lease implements AutoCloseable {
        private final Registration registration;
        private final Consumer<byte[], byte[]> consumer;
        private String topic;
        private Uuid topicId;
        private OffsetHints hints;
        private boolean inUse;

        private Lease(Registration registration, Consumer<byte[], byte[]> consumer, String topic, Uuid topicId,
                      OffsetHints hints) {
            this.registration = registration;
            this.consumer = consumer;
            this.topic = topic;
            this.topicId = topicId;
            this.hints = hints;
        }

        /** The partitions of the topic the reader is assigned to, as it last knew them; empty for another topic. */
        List<TopicPartition> knownPartitions(String name) {
            return name.equals(topic) ? List.copyOf(consumer.assignment()) : List.of();
        }

        /** The offsets this reader saw on its topic in earlier browses: a guess, to be checked against fresh ones. */
        OffsetHints hints() {
            return hints;
        }

        /** The consumer as it is, still assigned to the topic it read last, for a read begun before the describe answers. */
        Consumer<byte[], byte[]> assigned() {
            inUse = true;
            return consumer;
        }

        /** Whether the consumer is assigned to all of the topic as just described: the same topic, not one made again. */
        boolean holds(TopicDescription described) {
            return described.name().equals(topic) && described.topicId().equals(topicId)
                    && consumer.assignment().size() == described.partitions().size();
        }

        /**
         * The consumer, assigned to every partition of the topic as just described. A topic of another
         * id (deleted and made again) starts afresh: records fetched ahead for the former one are dropped.
         */
        Consumer<byte[], byte[]> consumer(TopicDescription described) {
            inUse = true;
            if (!described.name().equals(topic) || !described.topicId().equals(topicId)) {
                consumer.unsubscribe();
                topic = described.name();
                topicId = described.topicId();
                hints = new OffsetHints();
            }
            List<TopicPartition> all = described.partitions().stream()
                    .map(p -> new TopicPartition(described.name(), p.partition())).toList();
            if (!consumer.assignment().containsAll(all)) {
                consumer.assign(all);
            }
            return consumer;
        }

        /** The read ended normally, so the consumer is in a known state and may serve the next one. */
        void reusable() {
            inUse = false;
        }

        @Override
        public void close() {
            if (inUse) {
                ReaderFactory.close(consumer);
                return;
            }
            // Paused, the assignment stays warm without fetching anything while idle.
            consumer.pause(consumer.assignment());
            giveBack(registration, new Reader(consumer, topic, topicId, hints, System.nanoTime()));
        }
    }
}
