package app.orvek.harness;

import com.fasterxml.jackson.databind.JsonNode;
import com.fasterxml.jackson.databind.ObjectMapper;
import java.io.IOException;
import java.net.URI;
import java.net.http.HttpClient;
import java.net.http.HttpRequest;
import java.net.http.HttpResponse;
import java.time.Duration;

/** A plain HTTP/1.1 client for the agent's API that times each call. */
public final class AgentClient {
    public static final ObjectMapper JSON = new ObjectMapper();
    private static final Duration CALL_TIMEOUT = Duration.ofSeconds(60);
    private static final HttpClient HTTP = HttpClient.newBuilder()
            .version(HttpClient.Version.HTTP_1_1)
            .connectTimeout(Duration.ofSeconds(5))
            .build();

    /** One answer: status, raw body, content type and how long the call took. */
    public record Reply(int status, String body, String contentType, double millis) {
        public JsonNode json() {
            try {
                return JSON.readTree(body);
            } catch (IOException e) {
                throw new IllegalStateException("not JSON (" + status + "): " + body, e);
            }
        }

        public Reply ok() {
            if (status / 100 != 2) {
                throw new IllegalStateException("the agent answered " + status + ": " + body);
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
        } catch (IOException e) {
            return false;
        }
    }

    public Reply get(String path) throws IOException {
        return send(request(path).GET());
    }

    public Reply delete(String path) throws IOException {
        return send(request(path).DELETE());
    }

    public Reply post(String path, Object body) throws IOException {
        return send(request(path).header("Content-Type", "application/json").POST(json(body)));
    }

    public Reply put(String path, Object body) throws IOException {
        return send(request(path).header("Content-Type", "application/json").PUT(json(body)));
    }

    /** A request to the agent; {@code path} is sent as written, so it may carry odd encodings on purpose. */
    public HttpRequest.Builder request(String path) {
        return HttpRequest.newBuilder(URI.create(base() + path)).timeout(CALL_TIMEOUT);
    }

    public Reply send(HttpRequest.Builder request) throws IOException {
        long start = System.nanoTime();
        try {
            HttpResponse<String> response = HTTP.send(request.build(), HttpResponse.BodyHandlers.ofString());
            return new Reply(response.statusCode(), response.body(),
                    response.headers().firstValue("Content-Type").orElse(""), (System.nanoTime() - start) / 1e6);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            throw new IOException(e);
        }
    }

    /** A body sent as it stands when it is a String (raw JSON text), serialised otherwise. */
    private static HttpRequest.BodyPublisher json(Object body) throws IOException {
        return HttpRequest.BodyPublishers.ofString(body instanceof String text ? text : JSON.writeValueAsString(body));
    }
}
