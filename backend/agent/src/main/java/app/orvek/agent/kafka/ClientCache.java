package app.orvek.agent.kafka;

import app.orvek.agent.error.Quietly;
import app.orvek.agent.store.Registration;
import java.time.Duration;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.RejectedExecutionException;
import java.util.function.BiConsumer;
import java.util.function.Function;

/**
 * One Kafka client per registered cluster, kept for reuse. A client serves exactly the registration
 * it was built from; when the registration changes the next request gets a fresh client and the old
 * one is closed, so no request ever runs on stale settings.
 */
public final class ClientCache<C extends AutoCloseable> implements AutoCloseable {
    private static final Duration CLOSE_GRACE = Duration.ofSeconds(2);

    private record Entry<C>(Registration registration, C client) {
    }

    private final String kind;
    private final Function<Registration, C> constructor;
    private final BiConsumer<C, Duration> closeWithin;
    private final Map<String, Entry<C>> cache = new HashMap<>();
    // Closing waits for in-flight calls; do it off the request thread.
    private final ExecutorService closer;

    /**
     * @param kind        names the clients in thread names and log lines, e.g. "admin"
     * @param closeWithin closes a client, letting its in-flight work end within the given time
     */
    public ClientCache(String kind, Function<Registration, C> constructor, BiConsumer<C, Duration> closeWithin) {
        this.kind = kind;
        this.constructor = constructor;
        this.closeWithin = closeWithin;
        this.closer = Executors.newSingleThreadExecutor(r -> {
            Thread t = new Thread(r, "orvek-" + kind + "-closer");
            t.setDaemon(true);
            return t;
        });
    }

    /** The cached client for exactly this registration; creating it counts against the request's deadline. */
    public C client(Registration registration, Deadline deadline) {
        synchronized (this) {
            Entry<C> entry = cache.get(registration.id());
            if (entry != null && entry.registration().equals(registration)) {
                return entry.client();
            }
        }
        // Created outside the lock: a slow login to one cluster must not hold up requests to others.
        C created = uncached(registration, deadline);
        synchronized (this) {
            Entry<C> entry = cache.get(registration.id());
            if (entry != null && entry.registration().equals(registration)) {
                closeLater(created);
                return entry.client();
            }
            cache.put(registration.id(), new Entry<>(registration, created));
            if (entry != null) {
                closeLater(entry.client());
            }
            return created;
        }
    }

    /** A client for one-off work, not kept; the caller hands it to {@link #closeLater} when done. */
    public C uncached(Registration registration, Deadline deadline) {
        return ClientCreation.create(() -> constructor.apply(registration), deadline);
    }

    /** Drops the cluster's client after its registration changed or was deleted. */
    public void evict(String clusterId) {
        Entry<C> entry;
        synchronized (this) {
            entry = cache.remove(clusterId);
        }
        if (entry != null) {
            closeLater(entry.client());
        }
    }

    /** Closes a client off the request thread, letting its in-flight calls end first. */
    public void closeLater(C client) {
        try {
            closer.execute(() -> closeNow(client));
        } catch (RejectedExecutionException e) {
            // Shutting down: nobody is waiting for an answer any more.
            closeNow(client);
        }
    }

    private void closeNow(C client) {
        Quietly.close(() -> closeWithin.accept(client, CLOSE_GRACE), "a Kafka " + kind + " client");
    }

    @Override
    public void close() {
        List<Entry<C>> all;
        synchronized (this) {
            all = new ArrayList<>(cache.values());
            cache.clear();
        }
        all.forEach(entry -> closeNow(entry.client()));
        closer.shutdown();
    }
}
