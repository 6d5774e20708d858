package app.orvek.agent.cluster;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import app.orvek.agent.TestAgent;
import app.orvek.harness.AgentClient.Reply;
import app.orvek.harness.Sandbox;
import com.fasterxml.jackson.databind.JsonNode;
import java.sql.Connection;
import java.sql.DriverManager;
import java.sql.Statement;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

class ClusterEndpointsTest {
    private TestAgent agent;

    @BeforeEach
    void start() throws Exception {
        agent = TestAgent.start();
    }

    @AfterEach
    void stop() throws Exception {
        agent.close();
    }

    @Test
    void createdClusterIsReadBackTrimmedWithFlagsAndNoCredentials() {
        Map<String, Object> body = Sandbox.saslCluster("  Prod  ", "SCRAM_SHA_512", " orvek-scram ", "pw");
        body.put("description", "   ");
        Reply created = agent.post("/api/v1/clusters", body);
        assertEquals(201, created.status(), created.text());
        JsonNode cluster = agent.get("/api/v1/clusters/" + created.json().get("id").asText()).json();
        assertEquals("Prod", cluster.get("name").asText());
        assertTrue(cluster.get("description").isNull());
        assertEquals("SASL_PLAINTEXT", cluster.get("securityProtocol").asText());
        assertEquals("SCRAM_SHA_512", cluster.get("saslMechanism").asText());
        assertTrue(cluster.get("hasSaslCredentials").asBoolean());
        assertFalse(cluster.get("hasOauthCredentials").asBoolean());
        assertFalse(cluster.has("saslUsername"));
        assertFalse(cluster.has("saslPassword"));
        assertTrue(cluster.get("createdAt").isTextual());
    }

    @Test
    void listSearchesNameServersAndDescriptionCaseInsensitivelySortedAndPaged() {
        Map<String, Object> described = Sandbox.cluster("zulu", "kafka-a:9092", "PLAINTEXT");
        described.put("description", "The Staging cluster");
        agent.register(described);
        agent.register(Sandbox.cluster("Bravo", "STAGING-broker:9092", "PLAINTEXT"));
        agent.register(Sandbox.cluster("alpha staging", "b:9092", "PLAINTEXT"));
        agent.register(Sandbox.cluster("charlie", "c:9092", "PLAINTEXT"));

        JsonNode all = agent.get("/api/v1/clusters?page=0&size=100").json();
        assertEquals(List.of("alpha staging", "Bravo", "charlie", "zulu"), names(all));
        assertEquals(4, all.get("totalElements").asInt());

        JsonNode found = agent.get("/api/v1/clusters?page=0&size=100&search=StAgInG").json();
        assertEquals(List.of("alpha staging", "Bravo", "zulu"), names(found));

        JsonNode secondPage = agent.get("/api/v1/clusters?page=1&size=2&search=staging").json();
        assertEquals(List.of("zulu"), names(secondPage));
        assertEquals(3, secondPage.get("totalElements").asInt());

        JsonNode beyond = agent.get("/api/v1/clusters?page=9&size=2").json();
        assertEquals(List.of(), names(beyond));
        assertEquals(4, beyond.get("totalElements").asInt());
    }

    @Test
    void updateKeepsSecretsSentAsNullAndDropsThoseThatNoLongerApply() {
        Map<String, Object> body = Sandbox.saslCluster("c", "PLAIN", "u", "p");
        String id = agent.register(body);

        Map<String, Object> rename = Sandbox.saslCluster("renamed", "SCRAM_SHA_256", null, null);
        Reply kept = agent.put("/api/v1/clusters/" + id, rename);
        assertEquals(200, kept.status(), kept.text());
        assertEquals("renamed", kept.json().get("name").asText());
        assertTrue(kept.json().get("hasSaslCredentials").asBoolean());

        Reply toSsl = agent.put("/api/v1/clusters/" + id, Sandbox.sslCluster("renamed"));
        assertEquals(200, toSsl.status(), toSsl.text());
        assertFalse(toSsl.json().get("hasSaslCredentials").asBoolean());
        assertTrue(toSsl.json().get("saslMechanism").isNull());
        assertTrue(toSsl.json().get("hasSslTruststorePassword").asBoolean());

        // Back to SASL: the dropped credentials do not come back, so they are required again.
        Reply back = agent.put("/api/v1/clusters/" + id, Sandbox.saslCluster("renamed", "PLAIN", null, null));
        assertEquals(400, back.status(), back.text());
    }

    @Test
    void updateKeepsCreationTimeAndIdentity() {
        String id = agent.register(Sandbox.plaintextCluster("first"));
        JsonNode before = agent.get("/api/v1/clusters/" + id).json();
        JsonNode after = agent.put("/api/v1/clusters/" + id, Sandbox.plaintextCluster("second")).json();
        assertEquals(id, after.get("id").asText());
        assertEquals(before.get("createdAt"), after.get("createdAt"));
    }

    @Test
    void deleteRemovesAndASecondDeleteIsNotFound() {
        String id = agent.register(Sandbox.plaintextCluster("gone"));
        assertEquals(204, agent.delete("/api/v1/clusters/" + id).status());
        assertEquals(404, agent.get("/api/v1/clusters/" + id).status());
        assertEquals(404, agent.delete("/api/v1/clusters/" + id).status());
        assertEquals(404, agent.put("/api/v1/clusters/" + id, Sandbox.plaintextCluster("x")).status());
        assertEquals(404, agent.post("/api/v1/clusters/" + id + "/test-connection", Map.of()).status());
        assertEquals(404, agent.get("/api/v1/clusters/" + id + "/overview").status());
        assertEquals(404, agent.get("/api/v1/clusters/" + id + "/topics").status());
    }

    @ParameterizedTest(name = "{0}={1}")
    @CsvSource(delimiter = '|', nullValues = "NULL", value = {
            "name | NULL",
            "name | '   '",
            "bootstrapServers | NULL",
            "bootstrapServers | broker",
            "bootstrapServers | broker:",
            "bootstrapServers | broker:99999",
            "bootstrapServers | a:9092,,b:9092",
            "bootstrapServers | http://broker:9092",
            "securityProtocol | NULL",
            "securityProtocol | plaintext",
            "securityProtocol | TLS"})
    void invalidRegistrationsAreBadRequests(String field, String value) {
        Map<String, Object> body = Sandbox.plaintextCluster("valid");
        body.put(field, value);
        Reply reply = agent.post("/api/v1/clusters", body);
        assertEquals(400, reply.status(), reply.text());
        assertTrue(reply.json().get("message").asText().contains(field), reply.text());
    }

    @Test
    void nameLengthIsBoundedAt150() {
        assertEquals(201, agent.post("/api/v1/clusters", Sandbox.plaintextCluster("n".repeat(150))).status());
        assertEquals(400, agent.post("/api/v1/clusters", Sandbox.plaintextCluster("n".repeat(151))).status());
    }

    @ParameterizedTest(name = "{0} up to {1}")
    @CsvSource({
            "description, 2000", "color, 32", "bootstrapServers, 2000", "saslUsername, 2000", "saslPassword, 4096",
            "oauthTokenEndpoint, 2000", "oauthClientId, 2000", "oauthClientSecret, 4096", "oauthScope, 2000",
            "sslTruststoreLocation, 4096", "sslTruststorePassword, 4096", "sslKeystoreLocation, 4096",
            "sslKeystorePassword, 4096", "sslKeyPassword, 4096"})
    void everyTextMemberIsBounded(String member, int limit) {
        Map<String, Object> body = Sandbox.plaintextCluster("bounded");
        body.put(member, "x".repeat(limit + 1));
        for (String path : new String[] {"/api/v1/clusters", "/api/v1/clusters/test-connection"}) {
            Reply reply = agent.post(path, body);
            assertEquals(400, reply.status(), reply.text());
            assertEquals(member + " must be at most " + limit + " characters", reply.json().get("message").asText());
        }
        body.put(member, "x".repeat(limit));
        Reply atLimit = agent.post("/api/v1/clusters", body);
        assertFalse(atLimit.text().contains("must be at most"), atLimit.text());
    }

    @Test
    void registrationsAreBoundedAt1000() throws Exception {
        String first = agent.register(Sandbox.plaintextCluster("one of many"));
        agent.stop();
        try (Connection db = DriverManager.getConnection("jdbc:sqlite:" + agent.database());
             Statement statement = db.createStatement()) {
            statement.executeUpdate("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 999)"
                    + " INSERT INTO clusters SELECT id || '-' || i, name, bootstrap_servers, description, color, security_protocol,"
                    + " sasl_mechanism, sasl_username, sasl_password, oauth_token_endpoint, oauth_client_id, oauth_client_secret,"
                    + " oauth_scope, ssl_truststore_location, ssl_truststore_password, ssl_keystore_location, ssl_keystore_password,"
                    + " ssl_key_password, created_at, created_by, schema_registry_url, schema_registry_username,"
                    + " schema_registry_password FROM clusters, n");
        }
        try (TestAgent restarted = TestAgent.startOn(agent.dataDir)) {
            Reply full = restarted.post("/api/v1/clusters", Sandbox.plaintextCluster("one too many"));
            assertEquals(409, full.status(), full.text());
            assertTrue(full.json().get("message").asText().contains("1000"), full.text());
            assertEquals(204, restarted.delete("/api/v1/clusters/" + first).status());
            assertEquals(201, restarted.post("/api/v1/clusters", Sandbox.plaintextCluster("room again")).status());
        }
    }

    @ParameterizedTest
    @CsvSource(delimiter = '|', nullValues = "NULL", value = {
            "NULL | u | p",
            "SCRAM-SHA-256 | u | p",
            "PLAIN | NULL | p",
            "PLAIN | u | NULL"})
    void saslNeedsAnExactMechanismAndCredentials(String mechanism, String user, String password) {
        Reply reply = agent.post("/api/v1/clusters", Sandbox.saslCluster("s", mechanism, user, password));
        assertEquals(400, reply.status(), reply.text());
    }

    @ParameterizedTest
    @CsvSource(delimiter = '|', nullValues = "NULL", value = {
            "NULL | 400",
            "file:///etc/passwd | 400",
            "not a url | 400",
            "https://idp.example/token | 201",
            // Plain http only to this machine: elsewhere the client secret would cross the network in clear.
            "http://idp.example/token | 400",
            "http://127.0.0.1.idp.example/token | 400",
            "http://127.0.0.1:8080/token | 201",
            "http://localhost:8080/token | 201",
            "http://[::1]:8080/token | 201"})
    void oauthNeedsAWebTokenEndpoint(String endpoint, int expected) {
        Reply reply = agent.post("/api/v1/clusters", Sandbox.oauthCluster("o", endpoint));
        assertEquals(expected, reply.status(), reply.text());
        if (expected == 201) {
            assertTrue(reply.json().get("hasOauthCredentials").asBoolean());
            assertEquals(endpoint, reply.json().get("oauthTokenEndpoint").asText());
        }
    }

    @Test
    void settingsThatDoNotApplyToTheProtocolAreNotStored() {
        Map<String, Object> body = Sandbox.plaintextCluster("p");
        body.put("saslMechanism", "PLAIN");
        body.put("saslUsername", "u");
        body.put("saslPassword", "p");
        body.put("sslTruststoreLocation", "/tmp/x.p12");
        JsonNode cluster = agent.post("/api/v1/clusters", body).json();
        assertTrue(cluster.get("saslMechanism").isNull());
        assertTrue(cluster.get("sslTruststoreLocation").isNull());
        assertFalse(cluster.get("hasSaslCredentials").asBoolean());
    }

    private static List<String> names(JsonNode page) {
        List<String> names = new ArrayList<>();
        page.get("content").forEach(c -> names.add(c.get("name").asText()));
        return names;
    }
}
