package app.orvek.agent.message;

import app.orvek.agent.api.EventSink;
import app.orvek.agent.api.StreamJob;
import app.orvek.agent.error.TooManyRequests;
import app.orvek.agent.kafka.AdminClients;
import app.orvek.agent.kafka.ClusterSession;
import app.orvek.agent.schema.SchemaRegistries;
import app.orvek.agent.store.ClusterStore;
import app.orvek.agent.topic.TopicLookup;
import java.time.Duration;
import java.util.List;
import java.util.Set;
import java.util.concurrent.ConcurrentHashMap;
import java.util.concurrent.Semaphore;
import java.util.concurrent.atomic.AtomicInteger;

/** The open live-tail streams, so that a changed cluster or the agent's shutdown can end them. */
final class LiveTails implements AutoCloseable {
    /** Each open tail holds a Kafka reader, two threads and a buffer of up to 8 M characters. */
    static final int MAX_STREAMS = 16;
    private static final Duration SHUTDOWN_GRACE = Duration.ofSeconds(2);

    private final ClusterStore store;
    private final AdminClients admins;
    private final SchemaRegistries registries;
    private final Set<LiveTail> open = ConcurrentHashMap.newKeySet();
    private final Semaphore slots = new Semaphore(MAX_STREAMS);
    private final AtomicInteger sequence = new AtomicInteger();
    private volatile boolean closed;

    LiveTails(ClusterStore store, AdminClients admins, SchemaRegistries registries) {
        this.store = store;
        this.admins = admins;
        this.registries = registries;
    }

    /**
     * Reserves a stream for one tail, or answers 429 when {@link #MAX_STREAMS} are open already. The
     * cluster, topic and partition are checked first, so that a missing one is an ordinary JSON 404.
     */
    StreamJob prepare(String clusterId, String topic, Integer partition) {
        if (!slots.tryAcquire()) {
            throw new TooManyRequests("At most " + MAX_STREAMS + " live tails can be open at once; close one and try again");
        }
        TailTarget target;
        try {
            target = target(clusterId, topic, partition);
        } catch (RuntimeException e) {
            slots.release();
            throw e;
        }
        return new StreamJob() {
            @Override
            public void start(EventSink sink) {
                stream(target, sink);
            }

            @Override
            public void abandon() {
                slots.release();
            }
        };
    }

    private TailTarget target(String clusterId, String topic, Integer partition) {
        ClusterSession s = ClusterSession.open(store, admins, clusterId);
        return new TailTarget(s.registration(), topic, TopicPartitions.chosen(
                TopicLookup.describe(s.admin(), topic, s.deadline()), partition),
                registries.decoder(s.registration()));
    }

    /** Starts one stream on threads of its own; returns at once. Its slot is given back when it ends. */
    private void stream(TailTarget target, EventSink sink) {
        if (closed) {
            slots.release();
            return;
        }
        LiveTail tail = new LiveTail(target, sequence.incrementAndGet() + "-" + target.topic(), sink, this::ended);
        open.add(tail);
        tail.start();
    }

    private void ended(LiveTail tail) {
        open.remove(tail);
        slots.release();
    }

    /** Ends the streams of a cluster whose registration changed or was deleted. */
    void endCluster(String clusterId) {
        open.stream().filter(tail -> tail.clusterId().equals(clusterId)).forEach(LiveTail::end);
    }

    /** Ends every stream and gives each a moment to close its response, so clients see a clean end. */
    @Override
    public void close() {
        closed = true;
        open.forEach(LiveTail::end);
        try {
            for (LiveTail tail : List.copyOf(open)) {
                tail.awaitEnd(SHUTDOWN_GRACE);
            }
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
    }
}
