package app.orvek.agent.cluster;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import app.orvek.agent.TestAgent;
import app.orvek.harness.AgentClient.Reply;
import app.orvek.harness.Sandbox;
import java.io.IOException;
import java.io.RandomAccessFile;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Map;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

/**
 * Trust and key stores are files the agent reads whole: only a regular file of at most 1 MiB is
 * taken, so that an endless device, a pipe nobody writes to or a huge file cannot exhaust memory or
 * hold a thread for ever.
 */
class StoreLocationsTest {
    private static final long MAX_BYTES = 1024 * 1024;

    @TempDir
    static Path files;
    private static TestAgent agent;

    @BeforeAll
    static void start() throws Exception {
        agent = TestAgent.start();
        fifo(files.resolve("pipe.pem"));
        Files.createDirectory(files.resolve("folder.p12"));
        sized(files.resolve("huge.pem"), MAX_BYTES + 1);
        sized(files.resolve("largest.p12"), MAX_BYTES);
    }

    @AfterAll
    static void stop() throws Exception {
        agent.close();
    }

    @ParameterizedTest(name = "{0} {1}")
    @CsvSource({
            "sslTruststoreLocation, /dev/zero",
            "sslTruststoreLocation, pipe.pem",
            "sslKeystoreLocation, folder.p12",
            "sslKeystoreLocation, huge.pem"})
    void unusableStoreFilesAreRefusedWhenSavedAndTested(String member, String location) {
        Map<String, Object> registration = Sandbox.sslCluster("stores");
        registration.put(member, files.resolve(location).toString());
        for (String path : new String[] {"/api/v1/clusters", "/api/v1/clusters/test-connection"}) {
            Reply reply = agent.post(path, registration);
            assertEquals(400, reply.status(), path + ": " + reply.text());
            assertTrue(reply.json().get("message").asText().contains(member), reply.text());
        }
    }

    @Test
    void aStoreOfExactlyTheLimitIsTakenAndAMissingOneWaitsForTheConnection() {
        Map<String, Object> registration = Sandbox.sslCluster("stores");
        registration.put("sslKeystoreLocation", files.resolve("largest.p12").toString());
        assertEquals(201, agent.post("/api/v1/clusters", registration).status());
        registration.put("sslKeystoreLocation", files.resolve("not-there-yet.p12").toString());
        assertEquals(201, agent.post("/api/v1/clusters", registration).status());
    }

    /** A file swapped for a pipe after saving is caught when connecting, and the request still answers. */
    @Test
    void aStoreReplacedByAPipeAfterSavingFailsTheConnectionPromptly() throws Exception {
        Path truststore = files.resolve("swapped.p12");
        Files.copy(Sandbox.truststore(), truststore);
        Map<String, Object> registration = Sandbox.sslCluster("swapped");
        registration.put("sslTruststoreLocation", truststore.toString());
        String id = agent.register(registration);
        Files.delete(truststore);
        fifo(truststore);

        Reply test = agent.post("/api/v1/clusters/" + id + "/test-connection", Map.of());
        assertFalse(test.json().get("success").asBoolean(), test.text());
        assertTrue(test.json().get("message").asText().contains(truststore.toString()), test.text());
        assertEquals(400, agent.get("/api/v1/clusters/" + id + "/overview").status());
    }

    private static void fifo(Path path) throws IOException, InterruptedException {
        Process mkfifo = new ProcessBuilder("mkfifo", path.toString()).inheritIO().start();
        assertEquals(0, mkfifo.waitFor());
    }

    private static void sized(Path path, long bytes) throws IOException {
        try (RandomAccessFile file = new RandomAccessFile(path.toFile(), "rw")) {
            file.setLength(bytes);
        }
    }
}
