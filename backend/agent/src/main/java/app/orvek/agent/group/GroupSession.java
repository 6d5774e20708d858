package app.orvek.agent.group;

import app.orvek.agent.kafka.AdminClients;
import app.orvek.agent.kafka.Deadline;
import app.orvek.agent.store.ClusterStore;
import app.orvek.agent.store.Registration;
import org.apache.kafka.clients.admin.Admin;

/** One request's work on a cluster: its registration, Admin client and the deadline all its calls share. */
record GroupSession(Registration registration, Admin admin, Deadline deadline) {

    static GroupSession open(ClusterStore store, AdminClients admins, String clusterId) {
        Registration registration = store.get(clusterId);
        Deadline deadline = Deadline.forCluster(registration.bootstrapServers());
        return new GroupSession(registration, admins.admin(registration, deadline), deadline);
    }
}
