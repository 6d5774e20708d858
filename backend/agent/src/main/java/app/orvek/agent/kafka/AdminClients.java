package app.orvek.agent.kafka;

import app.orvek.agent.store.Registration;
import java.time.Duration;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.concurrent.CopyOnWriteArrayList;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.RejectedExecutionException;
import java.util.function.Consumer;
import org.apache.kafka.clients.admin.Admin;
import org.slf4j.Logger;
import org.slf4j.LoggerFactory;

/**
 * One Admin client per registered cluster, kept for reuse. A client is built from one exact
 * registration; when the registration changes the next request gets a fresh client and the old one
 * is closed, so no request ever runs on stale settings.
 */
public final class AdminClients implements AutoCloseable {
    private static final Logger LOG = LoggerFactory.getLogger(AdminClients.class);
    private static final Duration CLOSE_GRACE = Duration.ofSeconds(2);

    private record Entry(Registration registration, Admin admin) {
    }

    private final Map<String, Entry> cache = new HashMap<>();
    private final List<Consumer<String>> evictionListeners = new CopyOnWriteArrayList<>();
    // Closing waits for in-flight calls; do it off the request thread.
    private final ExecutorService closer = Executors.newSingleThreadExecutor(r -> {
        Thread t = new Thread(r, "orvek-admin-closer");
        t.setDaemon(true);
        return t;
    });

    /** The cached client for exactly this registration, created on first use within a deadline of its own. */
    public Admin admin(Registration registration) {
        return admin(registration, Deadline.forCluster(registration.bootstrapServers()));
    }

    /** The cached client for exactly this registration; creating it counts against the request's deadline. */
    public Admin admin(Registration registration, Deadline deadline) {
        Admin cached = cached(registration);
        if (cached != null) {
            return cached;
        }
        // Created outside the lock: a slow login to one cluster must not hold up requests to others.
        Admin created = create(registration, deadline);
        synchronized (this) {
            Entry entry = cache.get(registration.id());
            if (entry != null && entry.registration().equals(registration)) {
                closeLater(created);
                return entry.admin();
            }
            cache.put(registration.id(), new Entry(registration, created));
            if (entry != null) {
                closeLater(entry.admin());
            }
            return created;
        }
    }

    private synchronized Admin cached(Registration registration) {
        Entry entry = cache.get(registration.id());
        return entry != null && entry.registration().equals(registration) ? entry.admin() : null;
    }

    /** A client for one-off work (a connection test of unsaved settings); the caller closes it. */
    public Admin transientAdmin(Registration registration, Deadline deadline) {
        return create(registration, deadline);
    }

    /** Drops the cluster's client after its registration changed or was deleted. */
    public void evict(String clusterId) {
        synchronized (this) {
            Entry entry = cache.remove(clusterId);
            if (entry != null) {
                closeLater(entry.admin());
            }
        }
        evictionListeners.forEach(listener -> listener.accept(clusterId));
    }

    /** Lets other per-cluster clients (producers, readers, streams) be dropped together with the admin client. */
    public void onEvict(Consumer<String> listener) {
        evictionListeners.add(listener);
    }

    private static Admin create(Registration registration, Deadline deadline) {
        return ClientCreation.create(() -> Admin.create(ClientSettings.admin(registration)), deadline);
    }

    /** Closes a client off the request thread, letting its in-flight calls end first. */
    public void closeLater(Admin admin) {
        try {
            closer.execute(() -> closeQuietly(admin));
        } catch (RejectedExecutionException e) {
            // Shutting down: nobody is waiting for an answer any more.
            closeQuietly(admin);
        }
    }

    private static void closeQuietly(Admin admin) {
        try {
            admin.close(CLOSE_GRACE);
        } catch (RuntimeException e) {
            LOG.warn("Closing an admin client failed: {}", e.toString());
        }
    }

    @Override
    public synchronized void close() {
        cache.values().forEach(entry -> closeQuietly(entry.admin()));
        cache.clear();
        closer.shutdown();
    }
}
