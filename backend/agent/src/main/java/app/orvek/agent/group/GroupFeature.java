package app.orvek.agent.group;

import app.orvek.agent.http.ApiRoutes;
import app.orvek.agent.kafka.AdminClients;
import app.orvek.agent.store.ClusterStore;

/** The consumer-group endpoints, wired to the group list they keep per cluster. */
public final class GroupFeature {
    private GroupFeature() {
    }

    public static ApiRoutes routes(ClusterStore store, AdminClients admins) {
        GroupListings listings = new GroupListings(admins);
        return new GroupController(new GroupQueries(store, admins, listings), new TopicConsumers(store, admins, listings),
                new OffsetResets(store, admins, listings), new GroupChanges(store, admins, listings));
    }
}
