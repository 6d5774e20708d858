package app.orvek.agent.cluster;

import app.orvek.agent.api.PageRequest;
import app.orvek.agent.api.PageResult;
import app.orvek.agent.kafka.AdminClients;
import app.orvek.agent.kafka.OauthUrlAllowList;
import app.orvek.agent.store.ClusterStore;
import app.orvek.agent.store.Registration;
import java.time.Instant;
import java.time.temporal.ChronoUnit;
import java.util.Comparator;
import java.util.List;
import java.util.Locale;
import java.util.Objects;
import java.util.UUID;

/** Registering, changing and removing clusters. */
public final class ClusterService {
    private static final Comparator<Registration> BY_NAME = Comparator
            .comparing(Registration::name, String.CASE_INSENSITIVE_ORDER)
            .thenComparing(Registration::name)
            .thenComparing(Registration::id);

    private final ClusterStore store;
    private final AdminClients admins;
    private final OauthUrlAllowList oauthUrls;

    public ClusterService(ClusterStore store, AdminClients admins, OauthUrlAllowList oauthUrls) {
        this.store = store;
        this.admins = admins;
        this.oauthUrls = oauthUrls;
    }

    /** Case-insensitive search over name, bootstrap servers and description; sorted by name. */
    public PageResult<Cluster> list(String search, PageRequest page) {
        String needle = search == null ? "" : search.trim().toLowerCase(Locale.ROOT);
        List<Cluster> matching = store.all().stream()
                .filter(r -> needle.isEmpty() || matches(r, needle))
                .sorted(BY_NAME)
                .map(Cluster::of)
                .toList();
        return PageResult.of(matching, page);
    }

    public Cluster get(String id) {
        return Cluster.of(store.get(id));
    }

    public Cluster create(ClusterRequest request) {
        Registration registration = RegistrationRules.forSave(request, null, UUID.randomUUID().toString(),
                Instant.now().truncatedTo(ChronoUnit.MILLIS), System.getProperty("user.name"));
        store.insert(registration);
        publishOauthEndpoints();
        return Cluster.of(registration);
    }

    public Cluster update(String id, ClusterRequest request) {
        Registration updated = store.update(id, previous ->
                RegistrationRules.forSave(request, previous, id, previous.createdAt(), previous.createdBy()));
        admins.evict(id);
        publishOauthEndpoints();
        return Cluster.of(updated);
    }

    public void delete(String id) {
        if (!store.delete(id)) {
            throw ClusterStore.notFound(id);
        }
        admins.evict(id);
        publishOauthEndpoints();
    }

    /** Lets Kafka call exactly the token endpoints of the stored registrations. */
    public void publishOauthEndpoints() {
        oauthUrls.setRegistered(store.all().stream()
                .map(Registration::oauthTokenEndpoint)
                .filter(Objects::nonNull)
                .toList());
    }

    private static boolean matches(Registration r, String needle) {
        return contains(r.name(), needle) || contains(r.bootstrapServers(), needle) || contains(r.description(), needle);
    }

    private static boolean contains(String text, String needle) {
        return text != null && text.toLowerCase(Locale.ROOT).contains(needle);
    }
}
