package app.orvek.agent;

import app.orvek.agent.http.Json;
import app.orvek.harness.Sandbox;
import com.fasterxml.jackson.databind.JsonNode;
import java.io.IOException;
import java.io.UncheckedIOException;
import java.net.InetAddress;
import java.net.ServerSocket;
import java.net.URI;
import java.net.http.HttpClient;
import java.net.http.HttpRequest;
import java.net.http.HttpResponse;
import java.nio.file.Path;
import java.time.Duration;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.UUID;

/**
 * The real schema registry of scripts/local-schema-registry.sh, started on first use when it is not
 * running (a test run alone); tests register schemas through its own REST API.
 */
public final class SchemaRegistrySandbox {
    public static final int PORT = Integer.parseInt(System.getenv().getOrDefault("ORVEK_SANDBOX_REGISTRY_PORT", "28081"));
    private static final HttpClient HTTP = HttpClient.newBuilder().connectTimeout(Duration.ofSeconds(5)).build();
    private static final Path REPO = Sandbox.repoRoot();
    private static boolean checked;

    private SchemaRegistrySandbox() {
    }

    /** The base URL a registration names. */
    public static synchronized String url() {
        if (!checked) {
            ensureRunning();
            checked = true;
        }
        return "http://127.0.0.1:" + PORT + "/apis/ccompat/v7";
    }

    /** A plaintext sandbox registration that names this registry. */
    public static Map<String, Object> cluster(String name) {
        Map<String, Object> body = Sandbox.plaintextCluster(name);
        body.put("schemaRegistryUrl", url());
        return body;
    }

    public static String uniqueSubject(String prefix) {
        return prefix + "-" + UUID.randomUUID().toString().substring(0, 8);
    }

    /** Registers a schema and answers its id. */
    public static int register(String subject, String type, String schema, List<Map<String, Object>> references) {
        Map<String, Object> body = new LinkedHashMap<>();
        body.put("schema", schema);
        body.put("schemaType", type);
        body.put("references", references);
        return call("POST", "/subjects/" + subject + "/versions", body).path("id").asInt();
    }

    public static Map<String, Object> reference(String name, String subject, int version) {
        return Map.of("name", name, "subject", subject, "version", version);
    }

    /** The registry's own answer to a request. */
    public static JsonNode call(String method, String path, Object body) {
        try {
            HttpRequest.Builder request = HttpRequest.newBuilder(URI.create(url() + path))
                    .header("Content-Type", "application/vnd.schemaregistry.v1+json")
                    .method(method, body == null ? HttpRequest.BodyPublishers.noBody()
                            : HttpRequest.BodyPublishers.ofByteArray(Json.mapper().writeValueAsBytes(body)));
            HttpResponse<String> response = HTTP.send(request.build(), HttpResponse.BodyHandlers.ofString());
            if (response.statusCode() >= 300) {
                throw new AssertionError("registry " + method + " " + path + ": " + response.statusCode() + " " + response.body());
            }
            return Json.mapper().readTree(response.body());
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            throw new IllegalStateException(e);
        }
    }

    /** A registry of its own serving https only, with the sandbox broker's certificate; closing stops it. */
    public static final class Https implements AutoCloseable {
        private final Map<String, String> environment;
        public final String url;

        private Https(Map<String, String> environment, int port) {
            this.environment = environment;
            this.url = "https://127.0.0.1:" + port + "/apis/ccompat/v7";
        }

        @Override
        public void close() throws IOException, InterruptedException {
            run(script("stop", environment));
        }
    }

    public static Https startHttps(Path state) throws IOException, InterruptedException {
        int port;
        try (ServerSocket probe = new ServerSocket(0, 1, InetAddress.getLoopbackAddress())) {
            port = probe.getLocalPort();
        }
        Map<String, String> environment = Map.of("ORVEK_REGISTRY_DIR", state.toString(),
                "ORVEK_REGISTRY_DIST", REPO.resolve("build/schema-registry/apicurio-registry-app-2.6.13.Final").toString(),
                "ORVEK_SANDBOX_REGISTRY_PORT", Integer.toString(port),
                "ORVEK_REGISTRY_TLS_KEYSTORE", REPO.resolve("build/sandbox/ssl/server.keystore.p12").toString(),
                "ORVEK_REGISTRY_TLS_PASSWORD", "orvek-keystore");
        url();
        if (run(script("start", environment)) != 0) {
            throw new AssertionError("the https registry could not be started; its log is in " + state);
        }
        return new Https(environment, port);
    }

    private static ProcessBuilder script(String command, Map<String, String> environment) {
        ProcessBuilder builder = new ProcessBuilder(REPO.resolve("scripts/local-schema-registry.sh").toString(), command)
                .inheritIO();
        builder.environment().putAll(environment);
        return builder;
    }

    private static int run(ProcessBuilder builder) throws IOException, InterruptedException {
        return builder.start().waitFor();
    }

    private static void ensureRunning() {
        Path script = REPO.resolve("scripts/local-schema-registry.sh");
        try {
            Process status = new ProcessBuilder(script.toString(), "status").redirectErrorStream(true).start();
            status.getInputStream().readAllBytes();
            if (status.waitFor() == 0) {
                return;
            }
            Process start = new ProcessBuilder(script.toString(), "start").inheritIO().start();
            if (start.waitFor() != 0) {
                throw new AssertionError("the schema registry could not be started with " + script);
            }
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            throw new IllegalStateException(e);
        }
    }
}
