package app.orvek.agent.cluster;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import app.orvek.agent.TestAgent;
import app.orvek.harness.AgentClient.Reply;
import app.orvek.harness.Sandbox;
import com.fasterxml.jackson.databind.JsonNode;
import java.io.IOException;
import java.net.InetAddress;
import java.net.ServerSocket;
import java.net.Socket;
import java.util.List;
import java.util.Map;
import java.util.concurrent.CopyOnWriteArrayList;
import java.util.stream.Stream;
import java.util.stream.StreamSupport;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/** Connection tests and the overview against the sandbox over each of its listeners. */
class ConnectionTest {
    private static TestAgent agent;

    @BeforeAll
    static void start() throws Exception {
        agent = TestAgent.start();
    }

    @AfterAll
    static void stop() throws Exception {
        agent.close();
    }

    static Stream<Arguments> reachableRegistrations() {
        return Stream.of(
                Arguments.of("PLAINTEXT", Sandbox.plaintextCluster("plain")),
                Arguments.of("SASL PLAIN", Sandbox.saslCluster("sasl", "PLAIN", Sandbox.PLAIN_USER, Sandbox.PLAIN_PASSWORD)),
                Arguments.of("SCRAM-SHA-256", Sandbox.saslCluster("s256", "SCRAM_SHA_256", Sandbox.SCRAM_USER, Sandbox.SCRAM_PASSWORD)),
                Arguments.of("SCRAM-SHA-512", Sandbox.saslCluster("s512", "SCRAM_SHA_512", Sandbox.SCRAM_USER, Sandbox.SCRAM_PASSWORD)),
                Arguments.of("SSL", Sandbox.sslCluster("ssl")),
                Arguments.of("SASL_SSL SCRAM-SHA-512",
                        Sandbox.saslSslCluster("sasl-ssl", "SCRAM_SHA_512", Sandbox.SCRAM_USER, Sandbox.SCRAM_PASSWORD)),
                Arguments.of("SSL with a client certificate", Sandbox.clientCertificateCluster("mtls")));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("reachableRegistrations")
    void savedAndUnsavedTestsSucceedWithClusterIdAndBrokers(String label, Map<String, Object> registration) {
        Reply unsaved = agent.post("/api/v1/clusters/test-connection", registration);
        assertSuccess(unsaved);

        String id = agent.register(registration);
        Reply saved = agent.post("/api/v1/clusters/" + id + "/test-connection", Map.of());
        assertSuccess(saved);
        assertEquals(unsaved.json().get("kafkaClusterId"), saved.json().get("kafkaClusterId"));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("reachableRegistrations")
    void overviewDescribesBrokersQuorumAndConfiguration(String label, Map<String, Object> registration) {
        String id = agent.register(registration);
        Reply reply = agent.get("/api/v1/clusters/" + id + "/overview");
        assertEquals(200, reply.status(), reply.text());
        JsonNode overview = reply.json();
        assertFalse(overview.get("kafkaClusterId").asText().isEmpty());
        assertEquals(overview.get("brokers").size(), overview.get("brokerCount").asInt());
        JsonNode broker = overview.get("brokers").get(0);
        assertEquals("127.0.0.1", broker.get("host").asText());
        assertTrue(broker.get("port").asInt() > 0);
        int controllerId = overview.get("controllerId").asInt();
        assertTrue(overview.get("controllers").size() >= 1);
        assertEquals(1, toStream(overview.get("controllers")).filter(c -> c.get("leader").asBoolean()).count());
        toStream(overview.get("controllers")).filter(c -> c.get("leader").asBoolean())
                .forEach(c -> assertEquals(controllerId, c.get("id").asInt()));
        assertTrue(overview.get("configs").size() > 50);
        toStream(overview.get("configs")).filter(c -> c.get("sensitive").asBoolean())
                .forEach(c -> assertTrue(c.get("value").isNull(), c.toString()));
    }

    @Test
    void wrongPasswordIsAnOrdinaryAnswerNamingAuthentication() {
        Reply reply = agent.post("/api/v1/clusters/test-connection",
                Sandbox.saslCluster("bad", "SCRAM_SHA_256", Sandbox.SCRAM_USER, "wrong-password"));
        assertFailure(reply, "uthentication");
    }

    @Test
    void untrustedCertificateIsAnOrdinaryAnswerNamingTls() {
        Map<String, Object> registration = Sandbox.sslCluster("untrusted");
        registration.put("sslTruststoreLocation", null);
        registration.put("sslTruststorePassword", null);
        assertFailure(agent.post("/api/v1/clusters/test-connection", registration), "TLS");
    }

    @Test
    void listenerWantingAClientCertificateRefusesAClientWithoutOne() {
        Map<String, Object> registration = Sandbox.clientCertificateCluster("no-certificate");
        registration.put("sslKeystoreLocation", null);
        registration.put("sslKeystorePassword", null);
        registration.put("sslKeyPassword", null);
        Reply reply = agent.post("/api/v1/clusters/test-connection", registration);
        assertEquals(200, reply.status(), reply.text());
        assertFalse(reply.json().get("success").asBoolean(), reply.text());
    }

    @Test
    void refusedConnectionsFailTheTestWithinTheDeadline() {
        Reply test = agent.post("/api/v1/clusters/test-connection", Sandbox.cluster("nowhere", "127.0.0.1:1", "PLAINTEXT"));
        assertFailure(test, "127.0.0.1:1");
    }

    /** A peer that accepts connections and never answers must not hang a request. */
    @Test
    void silentClusterTimesOutWithTheErrorBody() throws Exception {
        try (ServerSocket silent = new ServerSocket(0, 50, InetAddress.getLoopbackAddress())) {
            List<Socket> held = new CopyOnWriteArrayList<>();
            Thread acceptor = new Thread(() -> {
                try {
                    while (true) {
                        held.add(silent.accept());
                    }
                } catch (IOException e) {
                    // closed at the end of the test
                }
            });
            acceptor.setDaemon(true);
            acceptor.start();
            String bootstrap = "127.0.0.1:" + silent.getLocalPort();
            String id = agent.register(Sandbox.cluster("silent", bootstrap, "PLAINTEXT"));
            Reply topics = agent.get("/api/v1/clusters/" + id + "/topics?page=0&size=10");
            assertEquals(504, topics.status(), topics.text());
            assertTrue(topics.json().get("message").asText().contains(bootstrap), topics.text());
            for (Socket socket : held) {
                socket.close();
            }
        }
    }

    @Test
    void unresolvableHostIsAnOrdinaryFailure() {
        assertFailure(agent.post("/api/v1/clusters/test-connection",
                Sandbox.cluster("dns", "no-such-host.invalid:9092", "PLAINTEXT")), "no-such-host.invalid");
    }

    @Test
    void correctingThePasswordTakesEffectOnTheNextRequest() {
        String id = agent.register(Sandbox.saslCluster("fix", "PLAIN", Sandbox.PLAIN_USER, "wrong-password"));
        assertFailure(agent.post("/api/v1/clusters/" + id + "/test-connection", Map.of()), "uthentication");
        agent.put("/api/v1/clusters/" + id, Sandbox.saslCluster("fix", "PLAIN", Sandbox.PLAIN_USER, Sandbox.PLAIN_PASSWORD));
        assertSuccess(agent.post("/api/v1/clusters/" + id + "/test-connection", Map.of()));
    }

    /** The agent keeps the registrations it read: a change or a deletion must reach the very next request. */
    @Test
    void changedOrDeletedRegistrationIsWhatTheNextRequestUses() {
        String id = agent.register(Sandbox.saslCluster("before", "PLAIN", Sandbox.PLAIN_USER, Sandbox.PLAIN_PASSWORD));
        String cluster = "/api/v1/clusters/" + id;
        assertEquals(200, agent.get(cluster + "/topics").status());

        assertEquals(200, agent.put(cluster, Sandbox.saslCluster("after", "PLAIN", Sandbox.PLAIN_USER, "wrong-password")).status());
        assertEquals("after", agent.get(cluster).json().get("name").asText());
        Reply refused = agent.get(cluster + "/topics");
        assertEquals(502, refused.status(), refused.text());
        assertTrue(refused.text().contains("uthentication"), refused.text());

        assertEquals(200, agent.put(cluster, Sandbox.saslCluster("after", "PLAIN", Sandbox.PLAIN_USER, Sandbox.PLAIN_PASSWORD)).status());
        assertEquals(200, agent.get(cluster + "/topics").status());

        assertEquals(204, agent.delete(cluster).status());
        assertEquals(404, agent.get(cluster + "/topics").status());
        assertEquals(404, agent.get(cluster).status());
    }

    /** The form never shows stored credentials again and sends null for them when editing. */
    @Test
    void credentialsSentAsNullOnUpdateKeepWorking() {
        String id = agent.register(Sandbox.saslCluster("kept", "SCRAM_SHA_256", Sandbox.SCRAM_USER, Sandbox.SCRAM_PASSWORD));
        Reply updated = agent.put("/api/v1/clusters/" + id, Sandbox.saslCluster("renamed", "SCRAM_SHA_256", null, null));
        assertEquals(200, updated.status(), updated.text());
        assertSuccess(agent.post("/api/v1/clusters/" + id + "/test-connection", Map.of()));
    }

    @Test
    void unsavedTestNeedsNoName() {
        Map<String, Object> registration = Sandbox.plaintextCluster(null);
        assertSuccess(agent.post("/api/v1/clusters/test-connection", registration));
    }

    private static void assertSuccess(Reply reply) {
        assertEquals(200, reply.status(), reply.text());
        JsonNode result = reply.json();
        assertTrue(result.get("success").asBoolean(), reply.text());
        assertFalse(result.get("kafkaClusterId").asText().isEmpty());
        assertTrue(result.get("brokerCount").asInt() >= 1);
        assertTrue(result.get("durationMs").asLong() >= 0);
    }

    private static void assertFailure(Reply reply, String reason) {
        assertEquals(200, reply.status(), reply.text());
        assertFalse(reply.json().get("success").asBoolean(), reply.text());
        assertTrue(reply.json().get("message").asText().contains(reason), reply.text());
        assertTrue(reply.json().get("durationMs").asLong() < 15_000, reply.text());
    }

    private static Stream<JsonNode> toStream(JsonNode array) {
        return StreamSupport.stream(array.spliterator(), false);
    }
}
