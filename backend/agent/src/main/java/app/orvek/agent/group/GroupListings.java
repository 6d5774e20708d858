package app.orvek.agent.group;

import app.orvek.agent.kafka.AdminClients;
import app.orvek.agent.store.Registration;
import java.time.Duration;
import java.util.List;
import java.util.concurrent.ConcurrentHashMap;
import java.util.concurrent.ConcurrentMap;
import org.apache.kafka.clients.admin.GroupListing;
import org.apache.kafka.clients.admin.ListGroupsOptions;

/**
 * Each cluster's consumer groups as last listed. Finding a topic's groups starts from every group of
 * the cluster; keeping that list a few seconds lets the pages and refreshes of such a look-up share
 * one listing. Deleting a group, or changing or deleting the registration, drops it.
 */
final class GroupListings {
    static final Duration KEPT_FOR = Duration.ofSeconds(3);

    private record Listed(Registration registration, long listedAt, List<GroupListing> groups) {
    }

    private final ConcurrentMap<String, Listed> recent = new ConcurrentHashMap<>();

    GroupListings(AdminClients admins) {
        admins.onEvict(recent::remove);
    }

    /** Lists the groups now, and keeps the answer for {@link #recent}. */
    List<GroupListing> fresh(GroupSession s) {
        List<GroupListing> groups = List.copyOf(s.deadline().await(
                s.admin().listGroups(s.deadline().limit(ListGroupsOptions.forConsumerGroups())).all()));
        recent.put(s.registration().id(), new Listed(s.registration(), System.nanoTime(), groups));
        return groups;
    }

    /** The list kept from a listing of the last few seconds, or a fresh one. */
    List<GroupListing> recent(GroupSession s) {
        Listed listed = recent.get(s.registration().id());
        if (listed != null && listed.registration().equals(s.registration()) && System.nanoTime() - listed.listedAt() < KEPT_FOR.toNanos()) {
            return listed.groups();
        }
        return fresh(s);
    }

    void forget(String clusterId) {
        recent.remove(clusterId);
    }
}
