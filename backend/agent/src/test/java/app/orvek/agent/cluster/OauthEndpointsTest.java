package app.orvek.agent.cluster;

import static org.junit.jupiter.api.Assertions.assertEquals;

import app.orvek.agent.TestAgent;
import app.orvek.harness.Sandbox;
import java.util.Arrays;
import java.util.Map;
import java.util.Set;
import java.util.TreeSet;
import org.junit.jupiter.api.Test;

/** Kafka calls only the token endpoints the agent allows: exactly those of the stored registrations. */
class OauthEndpointsTest {
    private static final String ALLOWED = "org.apache.kafka.sasl.oauthbearer.allowed.urls";

    @Test
    void allowedEndpointsFollowTheRegistrations() throws Exception {
        try (TestAgent agent = TestAgent.start()) {
            assertEquals(Set.of(), allowed());
            String first = agent.register(Sandbox.oauthCluster("oauth", "https://idp-one.example/token"));
            String second = agent.register(Sandbox.oauthCluster("oauth", "https://idp-two.example/token"));
            assertEquals(Set.of("https://idp-one.example/token", "https://idp-two.example/token"), allowed());

            // A new endpoint needs the client secret typed again.
            Map<String, Object> changed = Sandbox.oauthCluster("oauth", "https://idp-three.example/token");
            changed.put("oauthClientId", null);
            assertEquals(200, agent.put("/api/v1/clusters/" + second, changed).status());
            assertEquals(Set.of("https://idp-one.example/token", "https://idp-three.example/token"), allowed());

            assertEquals(200, agent.put("/api/v1/clusters/" + first, Sandbox.plaintextCluster("plain")).status());
            agent.delete("/api/v1/clusters/" + second);
            assertEquals(Set.of(), allowed());
        }
    }

    private static Set<String> allowed() {
        String value = System.getProperty(ALLOWED);
        return value == null || value.isBlank() ? Set.of() : new TreeSet<>(Arrays.asList(value.split(",")));
    }
}
