package app.orvek.agent.group;

import app.orvek.agent.kafka.AdminClients;
import app.orvek.agent.kafka.ClusterSession;
import app.orvek.agent.kafka.RecentValues;
import java.time.Duration;
import java.util.List;
import org.apache.kafka.clients.admin.GroupListing;
import org.apache.kafka.clients.admin.ListGroupsOptions;

/**
 * Each cluster's consumer, share and Streams groups as last listed. Finding a topic's groups starts from every group of
 * the cluster; keeping that list a few seconds lets the pages and refreshes of such a look-up share
 * one listing. Deleting a group, or changing or deleting the registration, drops it.
 */
final class GroupListings {
    static final Duration KEPT_FOR = Duration.ofSeconds(3);

    private final RecentValues<List<GroupListing>> recent = new RecentValues<>(KEPT_FOR);

    GroupListings(AdminClients admins) {
        admins.onEvict(recent::evict);
    }

    /** Lists the groups now, and keeps the answer for {@link #recent}. */
    List<GroupListing> fresh(ClusterSession s) {
        forget(s.registration().id());
        return recent(s);
    }

    /** The list kept from a listing of the last few seconds, or a fresh one. */
    List<GroupListing> recent(ClusterSession s) {
        return recent.get(s.registration().id(), () -> s.deadline().await(
                s.admin().listGroups(s.deadline().limit(new ListGroupsOptions())).all()).stream()
                .filter(GroupKind::shown)
                .toList());
    }

    void forget(String clusterId) {
        recent.evict(clusterId);
    }
}
