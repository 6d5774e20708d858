package app.orvek.agent.topic;

import app.orvek.agent.kafka.AdminClients;
import app.orvek.agent.kafka.ClusterSession;
import app.orvek.agent.kafka.RecentValues;
import java.time.Duration;
import java.util.Collection;
import java.util.Comparator;
import java.util.List;
import java.util.Map;
import java.util.concurrent.ConcurrentHashMap;
import org.apache.kafka.clients.admin.ListTopicsOptions;
import org.apache.kafka.clients.admin.TopicListing;

/**
 * Each cluster's topic names, sorted, as last listed, with the rows of the pages shown since. Listing
 * ten thousand names costs more than the rest of a page, so the pages, searches and returns to the list
 * of the next few seconds share one listing, and a page seen again needs no call at all. This agent's
 * own creates, deletes, renames and partition changes drop it at once; a change made with another tool
 * shows within {@link #KEPT_FOR}, or at once on an explicit refresh.
 */
final class TopicListings {
    static final Duration KEPT_FOR = Duration.ofSeconds(5);

    /** One listing: every topic, internal ones included, sorted by name, and the rows described from it. */
    record Listing(List<TopicListing> sorted, Map<String, TopicSummary> described) {
    }

    private final RecentValues<Listing> recent = new RecentValues<>(KEPT_FOR);

    TopicListings(AdminClients admins) {
        admins.onEvict(recent::evict);
    }

    /** The kept listing of the cluster, or a new one; always a new one when {@code fresh}. */
    Listing listing(ClusterSession s, boolean fresh) {
        if (fresh) {
            forget(s.registration().id());
        }
        return recent.get(s.registration().id(), () -> {
            Collection<TopicListing> listings = s.deadline().await(
                    s.admin().listTopics(s.deadline().limit(new ListTopicsOptions().listInternal(true))).listings());
            return new Listing(listings.stream().sorted(Comparator.comparing(TopicListing::name, TopicQueries.BY_NAME)).toList(),
                    new ConcurrentHashMap<>());
        });
    }

    /** After this agent changed which topics exist or their partitions. */
    void forget(String clusterId) {
        recent.evict(clusterId);
    }
}
