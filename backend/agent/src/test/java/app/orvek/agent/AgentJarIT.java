package app.orvek.agent;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import app.orvek.harness.AgentClient;
import app.orvek.harness.AgentProcess;
import app.orvek.harness.Sandbox;
import java.nio.file.Path;
import java.time.Duration;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/** The packaged agent as the host runs it: {@code java -jar}, configured by its environment, ended by force. */
class AgentJarIT {
    private static final Path JAR = Path.of(System.getProperty("orvek.agent.jar"));
    private static final String ORIGINS = "http://localhost:4300, http://localhost:4400/";

    @TempDir
    Path dataDir;

    @Test
    void registrationSurvivesTheProcessBeingKilledAndTheJarReachesKafka() throws Exception {
        String id;
        try (AgentProcess first = launch()) {
            AgentClient.Reply created = first.client.send(first.client.request("/api/v1/clusters")
                    .header("Content-Type", "application/json")
                    .header("Origin", "http://localhost:4300")
                    .POST(AgentClient.json(Sandbox.plaintextCluster("durable"))));
            assertEquals(201, created.status(), created.text());
            assertEquals("http://localhost:4300", created.header("Access-Control-Allow-Origin"));
            id = created.json().get("id").asText();
            first.kill();
        }

        try (AgentProcess second = launch()) {
            // Health answers before the store is open; the interface's first call still finds the registration.
            AgentClient.Reply list = second.client.get("/api/v1/clusters?page=0&size=100");
            assertEquals(200, list.status(), list.text());
            assertEquals(id, list.json().get("content").get(0).get("id").asText());
            AgentClient.Reply read = second.client.get("/api/v1/clusters/" + id);
            assertEquals(200, read.status(), read.text());
            assertEquals("durable", read.json().get("name").asText());
            AgentClient.Reply test = second.client.post("/api/v1/clusters/" + id + "/test-connection", "{}");
            assertTrue(test.json().get("success").asBoolean(), test.text());
        }
    }

    private AgentProcess launch() throws Exception {
        AgentProcess agent = AgentProcess.spawn(AgentProcess.JAVA, JAR, dataDir.resolve("data"), ORIGINS);
        agent.awaitHealthy(Duration.ofSeconds(30));
        return agent;
    }
}
