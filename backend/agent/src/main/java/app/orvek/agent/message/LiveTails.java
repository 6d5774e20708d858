package app.orvek.agent.message;

import app.orvek.agent.kafka.AdminClients;
import app.orvek.agent.kafka.Deadline;
import app.orvek.agent.store.ClusterStore;
import app.orvek.agent.store.Registration;
import app.orvek.agent.topic.TopicLookup;
import io.javalin.http.sse.SseClient;
import java.time.Duration;
import java.util.List;
import java.util.Set;
import java.util.concurrent.ConcurrentHashMap;
import java.util.concurrent.atomic.AtomicInteger;

/** The open live-tail streams, so that a changed cluster or the agent's shutdown can end them. */
final class LiveTails implements AutoCloseable {
    private static final Duration SHUTDOWN_GRACE = Duration.ofSeconds(2);

    private final ClusterStore store;
    private final AdminClients admins;
    private final Set<LiveTail> open = ConcurrentHashMap.newKeySet();
    private final AtomicInteger sequence = new AtomicInteger();
    private volatile boolean closed;

    LiveTails(ClusterStore store, AdminClients admins) {
        this.store = store;
        this.admins = admins;
    }

    /** The cluster, topic and partition, each checked so that a missing one is answered before the stream opens. */
    TailTarget target(String clusterId, String topic, Integer partition) {
        Registration registration = store.get(clusterId);
        Deadline deadline = Deadline.forCluster(registration.bootstrapServers());
        return new TailTarget(registration, topic, TopicPartitions.chosen(
                TopicLookup.describe(admins.admin(registration, deadline), topic, deadline), partition));
    }

    /** Starts one stream on threads of its own; returns at once. */
    void stream(TailTarget target, SseClient client) {
        if (closed) {
            return;
        }
        LiveTail tail = new LiveTail(target, sequence.incrementAndGet() + "-" + target.topic(), client, open);
        open.add(tail);
        tail.start(client);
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
