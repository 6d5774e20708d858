package app.orvek.agent.kafka;

import java.util.Collection;
import java.util.HashMap;
import java.util.Map;
import java.util.Set;
import java.util.TreeSet;

/**
 * Kafka only calls OAuth token endpoints listed in a JVM-wide system property. The agent lists
 * exactly the endpoints of the stored registrations, plus those of connection tests while they run.
 */
public final class OauthUrlAllowList {
    static final String PROPERTY = "org.apache.kafka.sasl.oauthbearer.allowed.urls";

    private Set<String> registered = Set.of();
    private final Map<String, Integer> temporary = new HashMap<>();

    /** Replaces the registered endpoints (called whenever registrations change). */
    public synchronized void setRegistered(Collection<String> endpoints) {
        registered = Set.copyOf(endpoints.stream().filter(e -> e != null && !e.isBlank()).toList());
        publish();
    }

    /** An allowance that ends when closed. */
    public interface Allowance extends AutoCloseable {
        @Override
        void close();
    }

    /** Allows an endpoint until the returned handle is closed. */
    public synchronized Allowance allowWhile(String endpoint) {
        if (endpoint == null || endpoint.isBlank()) {
            return () -> { };
        }
        temporary.merge(endpoint, 1, Integer::sum);
        publish();
        return () -> release(endpoint);
    }

    private synchronized void release(String endpoint) {
        temporary.computeIfPresent(endpoint, (k, count) -> count > 1 ? count - 1 : null);
        publish();
    }

    private void publish() {
        Set<String> all = new TreeSet<>(registered);
        all.addAll(temporary.keySet());
        if (all.isEmpty()) {
            System.clearProperty(PROPERTY);
        } else {
            System.setProperty(PROPERTY, String.join(",", all));
        }
    }
}
