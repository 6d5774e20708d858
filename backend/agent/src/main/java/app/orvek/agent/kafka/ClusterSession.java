package app.orvek.agent.kafka;

import app.orvek.agent.store.ClusterStore;
import app.orvek.agent.store.Registration;
import org.apache.kafka.clients.admin.Admin;

/** One request's work on a cluster: its registration, Admin client and the deadline all its calls share. */
public record ClusterSession(Registration registration, Admin admin, Deadline deadline) {

    public static ClusterSession open(ClusterStore store, AdminClients admins, String clusterId) {
        Registration registration = store.get(clusterId);
        Deadline deadline = Deadline.forCluster(registration.bootstrapServers());
        return new ClusterSession(registration, admins.admin(registration, deadline), deadline);
    }
}
