package app.orvek.agent.schema;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import app.orvek.harness.Sandbox;
import app.orvek.agent.SchemaRegistrySandbox;
import app.orvek.agent.TestAgent;
import app.orvek.harness.AgentClient.Reply;
import com.sun.net.httpserver.HttpServer;
import java.net.InetAddress;
import java.net.ServerSocket;
import java.net.InetSocketAddress;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.util.Base64;
import java.util.List;
import java.util.Map;
import java.util.concurrent.CopyOnWriteArrayList;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

/** The registry members of a registration: checked, the password kept secret and only for the URL it was typed for. */
class RegistryRegistrationTest {
    private static final String PASSWORD = "registry-secret-2f9c";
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
    void onlyHttpAndHttpsUrlsWithoutCredentialsInThemAreAccepted() {
        for (String url : List.of("ftp://registry:8081", "registry:8081", "http://user:pw@registry:8081",
                "https://registry:8081/?token=x", "http://")) {
            Reply reply = agent.post("/api/v1/clusters", withRegistry(url, null, null));
            assertEquals(400, reply.status(), url + " -> " + reply.text());
            assertTrue(reply.json().get("message").asText().contains("schemaRegistryUrl"), reply.text());
        }
        Reply saved = agent.post("/api/v1/clusters", withRegistry("https://registry.example:8081/apis/ccompat/v7/", null, null));
        assertEquals(201, saved.status(), saved.text());
        assertEquals("https://registry.example:8081/apis/ccompat/v7", saved.json().get("schemaRegistryUrl").asText());
        Reply half = agent.post("/api/v1/clusters", withRegistry("http://registry:8081", "user", null));
        assertEquals(400, half.status(), half.text());
        assertTrue(half.json().get("message").asText().contains("schemaRegistryPassword"), half.text());
    }

    @Test
    void thePasswordIsSentOnlyToItsRegistryAndNeverAnsweredOrStoredInTheClear() throws Exception {
        List<String> authorizations = new CopyOnWriteArrayList<>();
        HttpServer registry = recordingRegistry(authorizations);
        HttpServer elsewhere = recordingRegistry(authorizations);
        try {
            String url = "http://127.0.0.1:" + registry.getAddress().getPort();
            String id = agent.register(withRegistry(url, "reader", PASSWORD));

            Reply shown = agent.get("/api/v1/clusters/" + id);
            assertFalse(shown.text().contains(PASSWORD));
            assertFalse(agent.get("/api/v1/clusters").text().contains(PASSWORD));
            assertTrue(shown.json().get("hasSchemaRegistryCredentials").asBoolean());
            assertFalse(new String(Files.readAllBytes(agent.database()), StandardCharsets.ISO_8859_1).contains(PASSWORD));

            assertEquals(200, agent.get("/api/v1/clusters/" + id + "/schemas/subjects").status());
            String expected = "Basic " + Base64.getEncoder().encodeToString(("reader:" + PASSWORD).getBytes(StandardCharsets.UTF_8));
            assertEquals(List.of(expected), authorizations);

            Reply renamed = agent.put("/api/v1/clusters/" + id, withRegistry(url, null, null));
            assertEquals(200, renamed.status(), renamed.text());
            assertTrue(renamed.json().get("hasSchemaRegistryCredentials").asBoolean(), "kept while the URL stays");

            String otherUrl = "http://127.0.0.1:" + elsewhere.getAddress().getPort();
            Reply moved = agent.put("/api/v1/clusters/" + id, withRegistry(otherUrl, null, null));
            assertEquals(400, moved.status(), moved.text());
            assertTrue(moved.json().get("message").asText().contains("schemaRegistryPassword"), moved.text());
            agent.get("/api/v1/clusters/" + id + "/schemas/subjects");
            assertEquals(List.of(expected, expected), authorizations, "the old URL is still the one in use");
        } finally {
            registry.stop(0);
            elsewhere.stop(0);
        }
    }

    @Test
    void testRegistryAnswersTheOutcomeForSettingsNotSaved() throws Exception {
        Reply reached = agent.post("/api/v1/clusters/test-registry", Map.of("schemaRegistryUrl", SchemaRegistrySandbox.url()));
        assertEquals(200, reached.status(), reached.text());
        assertTrue(reached.json().get("success").asBoolean(), reached.text());
        assertTrue(reached.json().get("message").asText().startsWith("The registry answered: "), reached.text());

        int closedPort;
        try (ServerSocket probe = new ServerSocket(0, 1, InetAddress.getLoopbackAddress())) {
            closedPort = probe.getLocalPort();
        }
        Reply unreachable = agent.post("/api/v1/clusters/test-registry", Map.of("schemaRegistryUrl", "http://127.0.0.1:" + closedPort));
        assertEquals(200, unreachable.status(), unreachable.text());
        assertFalse(unreachable.json().get("success").asBoolean());
        assertTrue(unreachable.json().get("message").asText().contains("cannot be reached"), unreachable.text());

        Reply invalid = agent.post("/api/v1/clusters/test-registry", Map.of("schemaRegistryUrl", "ftp://registry"));
        assertEquals(400, invalid.status(), invalid.text());
    }

    /** Answers an empty subject list and records the Authorization header of each call. */
    private static HttpServer recordingRegistry(List<String> authorizations) throws Exception {
        HttpServer server = HttpServer.create(new InetSocketAddress(InetAddress.getLoopbackAddress(), 0), 0);
        server.createContext("/", exchange -> {
            authorizations.add(String.valueOf(exchange.getRequestHeaders().getFirst("Authorization")));
            byte[] body = "[]".getBytes(StandardCharsets.UTF_8);
            exchange.sendResponseHeaders(200, body.length);
            exchange.getResponseBody().write(body);
            exchange.close();
        });
        server.start();
        return server;
    }

    private static Map<String, Object> withRegistry(String url, String user, String password) {
        Map<String, Object> body = Sandbox.plaintextCluster("registry-fields");
        body.put("schemaRegistryUrl", url);
        body.put("schemaRegistryUsername", user);
        body.put("schemaRegistryPassword", password);
        return body;
    }
}
