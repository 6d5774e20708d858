package app.orvek.agent.schema;

import app.orvek.agent.error.AgentException;
import app.orvek.agent.error.BadRequest;
import app.orvek.agent.error.ClusterTimeout;
import app.orvek.agent.error.ClusterUnreachable;
import app.orvek.agent.error.Conflict;
import app.orvek.agent.error.Forbidden;
import app.orvek.agent.error.NotFound;
import app.orvek.agent.http.Json;
import app.orvek.agent.kafka.ClientSettings;
import app.orvek.agent.kafka.StoreFiles;
import app.orvek.agent.store.Registration;
import com.fasterxml.jackson.databind.JsonNode;
import java.io.File;
import java.io.IOException;
import java.io.InputStream;
import java.net.URI;
import java.net.URLEncoder;
import java.net.http.HttpClient;
import java.net.http.HttpRequest;
import java.net.http.HttpResponse;
import java.net.http.HttpTimeoutException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.security.GeneralSecurityException;
import java.security.KeyStore;
import java.security.cert.Certificate;
import java.security.cert.CertificateFactory;
import java.time.Duration;
import java.util.Base64;
import javax.net.ssl.SSLContext;
import javax.net.ssl.TrustManagerFactory;

/**
 * JSON calls to one registration's schema registry (its widely used compatible REST API). Every
 * call has a deadline; failures arrive as the agent's own, with the registry's message when it sent one.
 */
final class RegistryClient {
    /** The same bound as a Kafka call. */
    static final Duration CALL_LIMIT = Duration.ofSeconds(10);
    private static final Duration CONNECT_LIMIT = Duration.ofSeconds(5);
    private static final String CONTENT_TYPE = "application/vnd.schemaregistry.v1+json";
    /** Schemas are text; anything far larger is not a registry answer worth holding. */
    private static final int MAX_ANSWER_BYTES = 16 * 1024 * 1024;

    private final String baseUrl;
    private final String authorization;
    private final HttpClient http;

    RegistryClient(Registration registration) {
        this.baseUrl = registration.schemaRegistryUrl();
        this.authorization = registration.schemaRegistryUsername() == null ? null : "Basic " + Base64.getEncoder()
                .encodeToString((registration.schemaRegistryUsername() + ":" + registration.schemaRegistryPassword())
                        .getBytes(StandardCharsets.UTF_8));
        HttpClient.Builder builder = HttpClient.newBuilder().connectTimeout(CONNECT_LIMIT)
                .followRedirects(HttpClient.Redirect.NEVER);
        if (baseUrl.regionMatches(true, 0, "https:", 0, 6) && registration.sslTruststoreLocation() != null) {
            builder.sslContext(trusting(registration));
        }
        this.http = builder.build();
    }

    String url() {
        return baseUrl;
    }

    JsonNode get(String path) {
        return send(request(path).GET());
    }

    JsonNode post(String path, Object body) {
        return send(request(path).POST(json(body)));
    }

    JsonNode put(String path, Object body) {
        return send(request(path).PUT(json(body)));
    }

    JsonNode delete(String path) {
        return send(request(path).DELETE());
    }

    /** One path segment, escaped (a subject may hold any character). */
    static String segment(String value) {
        return URLEncoder.encode(value, StandardCharsets.UTF_8).replace("+", "%20");
    }

    private HttpRequest.Builder request(String path) {
        HttpRequest.Builder builder = HttpRequest.newBuilder(URI.create(baseUrl + path)).timeout(CALL_LIMIT)
                .header("Accept", CONTENT_TYPE + ", application/json");
        if (authorization != null) {
            builder.header("Authorization", authorization);
        }
        return builder;
    }

    private static HttpRequest.BodyPublisher json(Object body) {
        try {
            return HttpRequest.BodyPublishers.ofByteArray(Json.mapper().writeValueAsBytes(body));
        } catch (IOException e) {
            throw new IllegalStateException(e);
        }
    }

    private JsonNode send(HttpRequest.Builder builder) {
        HttpRequest request = builder.header("Content-Type", CONTENT_TYPE).build();
        HttpResponse<byte[]> response;
        try {
            response = http.send(request, HttpResponse.BodyHandlers.ofByteArray());
        } catch (HttpTimeoutException e) {
            throw new ClusterTimeout("The schema registry at " + baseUrl + " gave no answer within "
                    + CALL_LIMIT.toSeconds() + " s", e);
        } catch (IOException e) {
            throw new ClusterUnreachable("The schema registry at " + baseUrl + " cannot be reached: " + reason(e), e);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            throw new ClusterUnreachable("The call to the schema registry was interrupted", e);
        }
        byte[] body = response.body();
        if (body.length > MAX_ANSWER_BYTES) {
            throw new ClusterUnreachable("The schema registry at " + baseUrl + " sent an answer larger than 16 MiB");
        }
        JsonNode answer = parse(body);
        int status = response.statusCode();
        if (status >= 200 && status < 300) {
            return answer;
        }
        throw failure(status, answer);
    }

    private JsonNode parse(byte[] body) {
        if (body.length == 0) {
            return Json.mapper().nullNode();
        }
        try {
            return Json.mapper().readTree(body);
        } catch (IOException e) {
            // An error page from a proxy, or not a registry at all.
            return Json.mapper().nullNode();
        }
    }

    /** The registry's own message, under the status that says whose fault it is. */
    private AgentException failure(int status, JsonNode answer) {
        String message = answer.path("message").asText("");
        String said = message.isEmpty() ? "the schema registry answered HTTP " + status : "Schema registry: " + message;
        return switch (status) {
            case 400, 422 -> new BadRequest(said);
            case 401, 403 -> new Forbidden(message.isEmpty() ? "The schema registry at " + baseUrl
                    + " refused the credentials (HTTP " + status + ")" : said);
            case 404 -> new NotFound(said);
            case 409 -> new Conflict(said);
            default -> new ClusterUnreachable("The schema registry at " + baseUrl + " failed (HTTP " + status + ")"
                    + (message.isEmpty() ? "" : ": " + message));
        };
    }

    private static String reason(IOException e) {
        Throwable cause = e;
        while (cause.getCause() != null && cause.getMessage() == null) {
            cause = cause.getCause();
        }
        return cause.getMessage() == null ? "the connection failed (" + cause.getClass().getSimpleName() + ")" : cause.getMessage();
    }

    /** The cluster's trust store, reused for a registry served over https. */
    private static SSLContext trusting(Registration registration) {
        String location = registration.sslTruststoreLocation();
        StoreFiles.requireUsable(location, "sslTruststoreLocation");
        try {
            KeyStore store = ClientSettings.storeType(location).equals("PEM") ? pemStore(Path.of(location))
                    : KeyStore.getInstance(new File(location), password(registration));
            TrustManagerFactory trust = TrustManagerFactory.getInstance(TrustManagerFactory.getDefaultAlgorithm());
            trust.init(store);
            SSLContext context = SSLContext.getInstance("TLS");
            context.init(null, trust.getTrustManagers(), null);
            return context;
        } catch (IOException | GeneralSecurityException e) {
            throw new BadRequest("The trust store " + location + " cannot be used for the schema registry: " + e.getMessage(), e);
        }
    }

    private static char[] password(Registration registration) {
        String password = registration.sslTruststorePassword();
        return password == null ? null : password.toCharArray();
    }

    /** The certificates of a PEM file, as the Kafka client reads a PEM trust store. */
    private static KeyStore pemStore(Path location) throws IOException, GeneralSecurityException {
        KeyStore store = KeyStore.getInstance(KeyStore.getDefaultType());
        store.load(null, null);
        try (InputStream in = Files.newInputStream(location)) {
            int n = 0;
            for (Certificate certificate : CertificateFactory.getInstance("X.509").generateCertificates(in)) {
                store.setCertificateEntry("ca-" + n++, certificate);
            }
            if (n == 0) {
                throw new GeneralSecurityException("it holds no certificate");
            }
        }
        return store;
    }
}
