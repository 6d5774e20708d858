package app.orvek.agent;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.net.ServerSocket;
import java.net.URI;
import java.net.http.HttpClient;
import java.net.http.HttpRequest;
import java.net.http.HttpResponse;
import java.nio.file.Files;
import java.nio.file.Path;
import java.time.Duration;
import java.util.concurrent.TimeUnit;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/** The packaged agent as the host runs it: {@code java -jar}, configured by its environment, ended by force. */
class AgentJarIT {
    private static final HttpClient HTTP = HttpClient.newHttpClient();

    @TempDir
    Path dataDir;

    @Test
    void registrationSurvivesTheProcessBeingKilledAndTheJarReachesKafka() throws Exception {
        int port = freePort();
        Process first = launch(port);
        String id;
        try {
            awaitHealthy(port);
            HttpResponse<String> created = HTTP.send(HttpRequest.newBuilder(URI.create("http://127.0.0.1:" + port + "/api/v1/clusters"))
                    .header("Content-Type", "application/json")
                    .header("Origin", "http://localhost:4300")
                    .POST(HttpRequest.BodyPublishers.ofString(
                            "{\"name\":\"durable\",\"bootstrapServers\":\"" + Sandbox.plaintext() + "\",\"securityProtocol\":\"PLAINTEXT\",\"color\":\"\"}"))
                    .build(), HttpResponse.BodyHandlers.ofString());
            assertEquals(201, created.statusCode(), created.body());
            assertEquals("http://localhost:4300", created.headers().firstValue("Access-Control-Allow-Origin").orElse(null));
            id = created.body().replaceAll(".*\"id\":\"([^\"]+)\".*", "$1");
        } finally {
            first.destroyForcibly().waitFor(10, TimeUnit.SECONDS);
        }

        Process second = launch(port);
        try {
            awaitHealthy(port);
            HttpResponse<String> read = HTTP.send(HttpRequest.newBuilder(URI.create("http://127.0.0.1:" + port + "/api/v1/clusters/" + id)).build(),
                    HttpResponse.BodyHandlers.ofString());
            assertEquals(200, read.statusCode(), read.body());
            assertTrue(read.body().contains("\"durable\""), read.body());
            HttpResponse<String> test = HTTP.send(HttpRequest.newBuilder(URI.create("http://127.0.0.1:" + port + "/api/v1/clusters/" + id + "/test-connection"))
                    .header("Content-Type", "application/json")
                    .POST(HttpRequest.BodyPublishers.ofString("{}"))
                    .build(), HttpResponse.BodyHandlers.ofString());
            assertTrue(test.body().contains("\"success\":true"), test.body());
        } finally {
            second.destroyForcibly().waitFor(10, TimeUnit.SECONDS);
        }
    }

    private Process launch(int port) throws IOException {
        Path java = Path.of(System.getProperty("java.home"), "bin", "java");
        ProcessBuilder builder = new ProcessBuilder(java.toString(), "-jar", System.getProperty("orvek.agent.jar"))
                .redirectErrorStream(true)
                .redirectOutput(Files.createTempFile(dataDir, "agent", ".log").toFile());
        builder.environment().put("ORVEK_AGENT_PORT", Integer.toString(port));
        builder.environment().put("ORVEK_AGENT_DATA_DIR", dataDir.resolve("data").toString());
        builder.environment().put("ORVEK_AGENT_ALLOWED_ORIGINS", "http://localhost:4300, http://localhost:4400/");
        return builder.start();
    }

    private static void awaitHealthy(int port) throws InterruptedException {
        long end = System.nanoTime() + Duration.ofSeconds(30).toNanos();
        while (System.nanoTime() < end) {
            try {
                HttpResponse<Void> health = HTTP.send(HttpRequest.newBuilder(URI.create("http://127.0.0.1:" + port + "/actuator/health")).build(),
                        HttpResponse.BodyHandlers.discarding());
                if (health.statusCode() == 200) {
                    return;
                }
            } catch (IOException e) {
                // not listening yet
            }
            Thread.sleep(100);
        }
        throw new AssertionError("the agent did not become healthy");
    }

    private static int freePort() throws IOException {
        try (ServerSocket socket = new ServerSocket(0)) {
            return socket.getLocalPort();
        }
    }
}
