package app.orvek.agent;

import app.orvek.agent.http.Json;
import app.orvek.agent.rates.RateSampling;
import app.orvek.agent.store.DataFolder;
import com.fasterxml.jackson.databind.JsonNode;
import com.fasterxml.jackson.databind.ObjectMapper;
import java.io.IOException;
import java.io.UncheckedIOException;
import java.net.URI;
import java.net.http.HttpClient;
import java.net.http.HttpRequest;
import java.net.http.HttpResponse;
import java.nio.file.Files;
import java.nio.file.Path;
import java.time.Duration;
import java.util.Comparator;
import java.util.Set;
import java.util.stream.Stream;

/** An agent running in-process on a free port with a temporary data folder, and a JSON client for it. */
public final class TestAgent implements AutoCloseable {
    public static final String DEV_ORIGIN = "http://localhost:4200";

    private static final ObjectMapper JSON = Json.mapper();
    private static final HttpClient HTTP = HttpClient.newBuilder().connectTimeout(Duration.ofSeconds(5)).build();

    public final Path dataDir;
    private final boolean ownsDataDir;
    private Agent agent;

    private TestAgent(Path dataDir, boolean ownsDataDir, RateSampling sampling, Duration searchTimeLimit) throws Exception {
        this.dataDir = dataDir;
        this.ownsDataDir = ownsDataDir;
        this.agent = Agent.start(new AgentSettings(0, dataDir, Set.of(DEV_ORIGIN), searchTimeLimit), sampling);
    }

    public static TestAgent start() throws Exception {
        return start(RateSampling.DEFAULTS);
    }

    /** An agent whose rate sampler ticks on the given timings. */
    public static TestAgent start(RateSampling sampling) throws Exception {
        return new TestAgent(Files.createTempDirectory("orvek-agent-test"), true, sampling, AgentSettings.DEFAULT_SEARCH_TIME_LIMIT);
    }

    /** An agent whose searches end with TIMEOUT after the given time. */
    public static TestAgent withSearchTimeLimit(Duration limit) throws Exception {
        return new TestAgent(Files.createTempDirectory("orvek-agent-test"), true, RateSampling.DEFAULTS, limit);
    }

    /** A second agent on the same data folder, as after a restart; the folder stays with its first owner. */
    public static TestAgent startOn(Path dataDir) throws Exception {
        return new TestAgent(dataDir, false, RateSampling.DEFAULTS, AgentSettings.DEFAULT_SEARCH_TIME_LIMIT);
    }

    /** The agent's SQLite file, for tests that prepare or inspect what it stored. */
    public Path database() {
        return dataDir.resolve(DataFolder.DATABASE_FILE);
    }

    public int port() {
        return agent.port();
    }

    public String base() {
        return "http://127.0.0.1:" + port();
    }

    /** One answer: status, raw body and the body parsed when it is JSON. */
    public record Reply(int status, String text, JsonNode json, HttpResponse<String> raw) {
        public String header(String name) {
            return raw.headers().firstValue(name).orElse(null);
        }
    }

    public Reply get(String path) {
        return send(request(path).GET());
    }

    public Reply delete(String path) {
        return send(request(path).DELETE());
    }

    public Reply post(String path, Object body) {
        return send(request(path).header("Content-Type", "application/json").POST(json(body)));
    }

    public Reply put(String path, Object body) {
        return send(request(path).header("Content-Type", "application/json").PUT(json(body)));
    }

    public HttpRequest.Builder request(String path) {
        return HttpRequest.newBuilder(URI.create(base() + path)).timeout(Duration.ofSeconds(30));
    }

    public Reply send(HttpRequest.Builder request) {
        try {
            HttpResponse<String> response = HTTP.send(request.build(), HttpResponse.BodyHandlers.ofString());
            JsonNode parsed = null;
            if (response.headers().firstValue("Content-Type").orElse("").startsWith("application/json")) {
                parsed = JSON.readTree(response.body());
            }
            return new Reply(response.statusCode(), response.body(), parsed, response);
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            throw new IllegalStateException(e);
        }
    }

    /** Registers a cluster and answers its id. */
    public String register(Object clusterRequest) {
        Reply reply = post("/api/v1/clusters", clusterRequest);
        if (reply.status() != 201) {
            throw new AssertionError("registration failed: " + reply.status() + " " + reply.text());
        }
        return reply.json().get("id").asText();
    }

    public static HttpRequest.BodyPublisher json(Object body) {
        try {
            return HttpRequest.BodyPublishers.ofString(body instanceof String text ? text : JSON.writeValueAsString(body));
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
    }

    /** Stops the agent, keeping the data folder (for restart tests). */
    public void stop() throws Exception {
        if (agent != null) {
            agent.close();
            agent = null;
        }
    }

    @Override
    public void close() throws Exception {
        stop();
        if (ownsDataDir) {
            try (Stream<Path> files = Files.walk(dataDir)) {
                files.sorted(Comparator.reverseOrder()).forEach(p -> p.toFile().delete());
            }
        }
    }
}
