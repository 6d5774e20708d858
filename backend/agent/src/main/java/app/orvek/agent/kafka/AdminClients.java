package app.orvek.agent.kafka;

import app.orvek.agent.store.Registration;
import java.util.List;
import java.util.concurrent.CopyOnWriteArrayList;
import java.util.function.Consumer;
import org.apache.kafka.clients.admin.Admin;

/**
 * The Admin client of each registered cluster. Dropping one after its registration changed or was
 * deleted, or after the cluster refused its login, also tells the other per-cluster clients
 * (producers, readers, streams) to go: a client left behind would keep logging in again.
 */
public final class AdminClients implements AutoCloseable {
    private final ClientCache<Admin> cache =
            new ClientCache<>("admin", registration -> Admin.create(ClientSettings.admin(registration)), Admin::close);
    private final List<Consumer<String>> evictionListeners = new CopyOnWriteArrayList<>();
    private final RefusedLogins refusedLogins = new RefusedLogins();

    /**
     * The cached client for exactly this registration; creating it counts against the request's deadline.
     * A login the cluster refused lately is answered again without a new attempt.
     */
    public Admin admin(Registration registration, Deadline deadline) {
        refusedLogins.requireNoneRecent(registration);
        Admin admin = cache.client(registration, deadline);
        deadline.onRefusedLogin(failure -> {
            dropClients(registration.id());
            return refusedLogins.remember(registration, failure);
        });
        return admin;
    }

    /** A client for one-off work (a connection test of unsaved settings); the caller hands it to {@link #closeLater}. */
    public Admin transientAdmin(Registration registration, Deadline deadline) {
        return cache.uncached(registration, deadline);
    }

    public void closeLater(Admin admin) {
        cache.closeLater(admin);
    }

    /** Drops the cluster's clients after its registration changed or was deleted; its next login is tried at once. */
    public void evict(String clusterId) {
        refusedLogins.forget(clusterId);
        dropClients(clusterId);
    }

    private void dropClients(String clusterId) {
        cache.evict(clusterId);
        evictionListeners.forEach(listener -> listener.accept(clusterId));
    }

    /** Lets other per-cluster clients (producers, readers, streams) be dropped together with the admin client. */
    public void onEvict(Consumer<String> listener) {
        evictionListeners.add(listener);
    }

    @Override
    public void close() {
        cache.close();
    }
}
