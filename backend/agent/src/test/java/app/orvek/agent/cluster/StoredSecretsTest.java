package app.orvek.agent.cluster;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import app.orvek.agent.RecordingRelay;
import app.orvek.agent.TestAgent;
import app.orvek.harness.AgentClient.Reply;
import app.orvek.harness.Sandbox;
import java.util.LinkedHashMap;
import java.util.Map;
import java.util.function.Consumer;
import java.util.stream.Stream;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * A stored password or secret belongs to the destination it was typed for: an update that moves the
 * registration (bootstrap servers, token endpoint, trust or key store) and sends the secrets as null
 * leaves them unset, so nobody can point a registration elsewhere and collect them.
 */
class StoredSecretsTest {
    private static TestAgent agent;

    @BeforeAll
    static void start() throws Exception {
        agent = TestAgent.start();
    }

    @AfterAll
    static void stop() throws Exception {
        agent.close();
    }

    @Test
    void aRegistrationPointedAtAnotherAddressNeverSendsTheStoredPassword() throws Exception {
        String id = agent.register(Sandbox.saslCluster("moved", "PLAIN", Sandbox.PLAIN_USER, Sandbox.PLAIN_PASSWORD));
        try (RecordingRelay relay = RecordingRelay.to(Sandbox.SASL_PORT)) {
            Map<String, Object> moved = Sandbox.saslCluster("moved", "PLAIN", Sandbox.PLAIN_USER, null);
            moved.put("bootstrapServers", relay.address());

            Reply update = agent.put("/api/v1/clusters/" + id, moved);
            agent.post("/api/v1/clusters/" + id + "/test-connection", Map.of());
            agent.get("/api/v1/clusters/" + id + "/overview");
            Reply editTest = agent.post("/api/v1/clusters/test-connection", moved);

            assertFalse(relay.received(Sandbox.PLAIN_PASSWORD), "the stored password reached the new address");
            assertEquals(400, update.status(), update.text());
            assertTrue(update.json().get("message").asText().contains("saslPassword"), update.text());
            assertEquals(400, editTest.status(), editTest.text());
            assertEquals(Sandbox.sasl(), agent.get("/api/v1/clusters/" + id).json().get("bootstrapServers").asText());
        }
    }

    static Stream<Arguments> movesThatNeedTheSecretAgain() {
        return Stream.of(
                Arguments.of("bootstrap servers",
                        Sandbox.saslCluster("sasl", "SCRAM_SHA_256", Sandbox.SCRAM_USER, Sandbox.SCRAM_PASSWORD),
                        change("bootstrapServers", "localhost:" + Sandbox.SASL_PORT), "saslPassword"),
                Arguments.of("token endpoint", Sandbox.oauthCluster("oauth", "https://idp.example/token"),
                        change("oauthTokenEndpoint", "https://elsewhere.example/token"), "oauthClientSecret"),
                Arguments.of("trust store of a SASL_SSL registration", saslSsl("/etc/orvek/trust.p12"),
                        change("sslTruststoreLocation", "/tmp/attacker.p12"), "saslPassword"),
                Arguments.of("TLS turned off", saslSsl(null),
                        change("securityProtocol", "SASL_PLAINTEXT"), "saslPassword"));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("movesThatNeedTheSecretAgain")
    void movingARegistrationWithoutRetypingARequiredSecretIsRefused(String label, Map<String, Object> before,
                                                                     Consumer<Map<String, Object>> move, String member) {
        String id = agent.register(before);
        Map<String, Object> after = withoutSecrets(before);
        move.accept(after);
        Reply reply = agent.put("/api/v1/clusters/" + id, after);
        assertEquals(400, reply.status(), reply.text());
        assertTrue(reply.json().get("message").asText().contains(member), reply.text());
    }

    static Stream<Arguments> updatesOfAnSslRegistration() {
        return Stream.of(
                Arguments.of("rename", change("name", "renamed"), true),
                Arguments.of("new description and colour", change("description", "now described").andThen(change("color", "#000000")), true),
                Arguments.of("bootstrap servers", change("bootstrapServers", "127.0.0.2:9094"), false),
                Arguments.of("trust store", change("sslTruststoreLocation", "/tmp/other-trust.p12"), false),
                Arguments.of("key store", change("sslKeystoreLocation", "/tmp/other-keys.p12"), false));
    }

    /** Store passwords are optional, so an update that moves the registration saves it with them unset. */
    @ParameterizedTest(name = "{0}")
    @MethodSource("updatesOfAnSslRegistration")
    void optionalSecretsAreKeptOnlyWhileTheDestinationStays(String label, Consumer<Map<String, Object>> update, boolean kept) {
        Map<String, Object> before = Sandbox.clientCertificateCluster("mtls");
        String id = agent.register(before);
        Map<String, Object> after = withoutSecrets(before);
        update.accept(after);
        Reply reply = agent.put("/api/v1/clusters/" + id, after);
        assertEquals(200, reply.status(), reply.text());
        for (String flag : new String[] {"hasSslTruststorePassword", "hasSslKeystore", "hasSslKeyPassword"}) {
            assertEquals(kept, reply.json().get(flag).asBoolean(), flag + " in " + reply.text());
        }
    }

    private static Consumer<Map<String, Object>> change(String member, String value) {
        return body -> body.put(member, value);
    }

    /** The body the edit dialog sends when no secret is typed again. */
    private static Map<String, Object> withoutSecrets(Map<String, Object> body) {
        Map<String, Object> copy = new LinkedHashMap<>(body);
        for (String secret : new String[] {"saslPassword", "oauthClientSecret", "sslTruststorePassword",
                "sslKeystorePassword", "sslKeyPassword"}) {
            copy.put(secret, null);
        }
        return copy;
    }

    private static Map<String, Object> saslSsl(String truststore) {
        Map<String, Object> body = Sandbox.saslSslCluster("sasl-ssl", "PLAIN", Sandbox.PLAIN_USER, Sandbox.PLAIN_PASSWORD);
        body.put("sslTruststoreLocation", truststore);
        body.put("sslTruststorePassword", truststore == null ? null : Sandbox.TRUSTSTORE_PASSWORD);
        return body;
    }
}
