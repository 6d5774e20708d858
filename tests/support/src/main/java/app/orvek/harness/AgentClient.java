package app.orvek.harness;

import com.fasterxml.jackson.databind.JsonNode;
import com.fasterxml.jackson.databind.ObjectMapper;
import java.io.IOException;
import java.io.UncheckedIOException;
import java.net.URI;
import java.net.http.HttpClient;
import java.net.http.HttpHeaders;
import java.net.http.HttpRequest;
import java.net.http.HttpResponse;
import java.time.Duration;
import java.util.Map;

/** A plain HTTP/1.1 JSON client for the agent's API that times each call. */
public class AgentClient {
    public static final ObjectMapper JSON = new ObjectMapper();
    private static final Duration CALL_TIMEOUT = Duration.ofSeconds(60);
    private static final HttpClient HTTP = HttpClient.newBuilder()
            .version(HttpClient.Version.HTTP_1_1)
            .connectTimeout(Duration.ofSeconds(5))
            .build();

    /** One answer: status, raw body, headers and how long the call took. */
    public record Reply(int status, String text, HttpHeaders headers, double millis) {
        public JsonNode json() {
            try {
                return JSON.readTree(text);
            } catch (IOException e) {
                throw new IllegalStateException("not JSON (" + status + "): " + text, e);
            }
        }

        public String header(String name) {
            return headers.firstValue(name).orElse(null);
        }

        public String contentType() {
            return headers.firstValue("Content-Type").orElse("");
        }

        public Reply ok() {
            if (status / 100 != 2) {
                throw new IllegalStateException("the agent answered " + status + ": " + text);
            }
            return this;
        }
    }

    public final int port;

    public AgentClient(int port) {
        this.port = port;
    }

    public String base() {
        return "http://127.0.0.1:" + port;
    }

    public boolean healthy() {
        try {
            return get("/actuator/health").status() / 100 == 2;
        } catch (UncheckedIOException e) {
            return false;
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

    /** A request to the agent; {@code path} is sent as written, so it may carry odd encodings on purpose. */
    public HttpRequest.Builder request(String path) {
        return HttpRequest.newBuilder(URI.create(base() + path)).timeout(CALL_TIMEOUT);
    }

    public Reply send(HttpRequest.Builder request) {
        long start = System.nanoTime();
        try {
            HttpResponse<String> response = HTTP.send(request.build(), HttpResponse.BodyHandlers.ofString());
            return new Reply(response.statusCode(), response.body(), response.headers(), (System.nanoTime() - start) / 1e6);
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

    /** Creates a topic of the given partitions, one replica each, through the agent. */
    public void createTopic(String clusterId, String topic, int partitions) {
        post("/api/v1/clusters/" + clusterId + "/topics",
                Map.of("name", topic, "partitions", partitions, "replicationFactor", 1, "configs", Map.of())).ok();
    }

    public static String topicPath(String clusterId, String topic) {
        return "/api/v1/clusters/" + clusterId + "/topics/" + topic;
    }

    public static HttpRequest.BodyPublisher json(Object body) {
        return HttpRequest.BodyPublishers.ofString(jsonText(body));
    }

    /** A body as it stands when it is a String (raw JSON text), serialised otherwise. */
    public static String jsonText(Object body) {
        try {
            return body instanceof String text ? text : JSON.writeValueAsString(body);
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
    }
}
