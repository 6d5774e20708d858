package app.orvek.agent.http;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertTrue;

import app.orvek.agent.TestAgent;
import app.orvek.harness.AgentClient.Reply;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.net.Socket;
import java.net.http.HttpRequest;
import java.nio.charset.StandardCharsets;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

class ExposureTest {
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
    void healthAnswersUpOnceServing() {
        Reply reply = agent.get("/actuator/health");
        assertEquals(200, reply.status());
        assertEquals("UP", reply.json().get("status").asText());
    }

    /** Guards against DNS rebinding: only loopback names on the agent's own port reach a route. */
    @ParameterizedTest
    @CsvSource({
            "127.0.0.1:{port}, 200",
            "localhost:{port}, 200",
            "LOCALHOST:{port}, 200",
            "[::1]:{port}, 200",
            "evil.example:{port}, 403",
            "127.0.0.1, 403",
            "127.0.0.1:1, 403",
            "localhost.evil.example:{port}, 403"})
    void hostHeaderMustNameTheAgentOnLoopback(String host, int expected) throws IOException {
        String response = rawGet("/actuator/health", host.replace("{port}", Integer.toString(agent.port())));
        assertTrue(response.startsWith("HTTP/1.1 " + expected), response);
        assertTrue(response.contains("application/json"), response);
    }

    @Test
    void foreignOriginIsRefusedWithoutCorsHeaders() {
        Reply reply = agent.send(agent.request("/api/v1/clusters").header("Origin", "http://evil.example").GET());
        assertEquals(403, reply.status());
        assertNotNull(reply.json().get("message"));
        assertNull(reply.header("Access-Control-Allow-Origin"));
    }

    @Test
    void foreignPreflightIsRefusedWithoutAllowHeaders() {
        Reply reply = agent.send(preflight("http://evil.example", "DELETE"));
        assertEquals(403, reply.status());
        assertNull(reply.header("Access-Control-Allow-Origin"));
        assertNull(reply.header("Access-Control-Allow-Methods"));
    }

    @Test
    void allowedOriginGetsExactCorsWithoutCredentials() {
        Reply reply = agent.send(agent.request("/api/v1/clusters").header("Origin", TestAgent.DEV_ORIGIN).GET());
        assertEquals(200, reply.status());
        assertEquals(TestAgent.DEV_ORIGIN, reply.header("Access-Control-Allow-Origin"));
        assertNull(reply.header("Access-Control-Allow-Credentials"));
    }

    /** The interface shows the agent's message of a failure, so error answers carry CORS too. */
    @Test
    void allowedOriginCanReadErrorAnswers() {
        Reply reply = agent.send(agent.request("/api/v1/clusters/unknown").header("Origin", TestAgent.DEV_ORIGIN).GET());
        assertEquals(404, reply.status());
        assertEquals(TestAgent.DEV_ORIGIN, reply.header("Access-Control-Allow-Origin"));
    }

    @Test
    void allowedPreflightNamesMethodsAndContentType() {
        Reply reply = agent.send(preflight(TestAgent.DEV_ORIGIN, "PUT"));
        assertTrue(reply.status() == 200 || reply.status() == 204, "status " + reply.status());
        assertEquals(TestAgent.DEV_ORIGIN, reply.header("Access-Control-Allow-Origin"));
        assertTrue(reply.header("Access-Control-Allow-Methods").contains("PUT"));
        assertTrue(reply.header("Access-Control-Allow-Methods").contains("DELETE"));
        assertTrue(reply.header("Access-Control-Allow-Headers").toLowerCase().contains("content-type"));
    }

    /**
     * The web view's origin of this platform only: on Linux no other process can serve the custom
     * scheme, while "http://orvek.localhost" would be any page served on port 80 there.
     */
    @Test
    void onlyThisPlatformsWebViewOriginIsBuiltIn() {
        boolean windows = System.getProperty("os.name").toLowerCase().contains("win");
        String own = windows ? "http://orvek.localhost" : "orvek://localhost";
        String other = windows ? "orvek://localhost" : "http://orvek.localhost";
        Reply allowed = agent.send(agent.request("/actuator/health").header("Origin", own).GET());
        assertEquals(200, allowed.status(), own);
        assertEquals(own, allowed.header("Access-Control-Allow-Origin"));
        Reply refused = agent.send(agent.request("/actuator/health").header("Origin", other).GET());
        assertEquals(403, refused.status(), other);
        assertNull(refused.header("Access-Control-Allow-Origin"));
    }

    /**
     * An image, a script or a no-cors fetch of a foreign page sends no Origin, but the browser says
     * where the request comes from; only clients that say nothing (curl, the host, scripts) or come
     * from an allowed origin are served. Event streams included.
     */
    @ParameterizedTest
    @CsvSource(delimiter = '|', nullValues = "-", value = {
            "-                    | cross-site  | /api/v1/clusters                         | 403",
            "-                    | same-site   | /api/v1/clusters                         | 403",
            "-                    | CROSS-SITE  | /api/v1/clusters                         | 403",
            "-                    | cross-site  | /api/v1/clusters/x/topics/t/messages/stream | 403",
            "-                    | same-origin | /api/v1/clusters                         | 200",
            "-                    | none        | /api/v1/clusters                         | 200",
            "-                    | -           | /api/v1/clusters                         | 200",
            "http://localhost:4200 | same-site  | /api/v1/clusters                         | 200",
            "http://localhost:4200 | cross-site | /api/v1/clusters                         | 200",
            "http://evil.example  | cross-site  | /api/v1/clusters                         | 403"})
    void browserRequestsFromAnotherSiteNeedAnAllowedOrigin(String origin, String site, String path, int expected) {
        HttpRequest.Builder request = agent.request(path).GET();
        if (origin != null) {
            request.header("Origin", origin);
        }
        if (site != null) {
            request.header("Sec-Fetch-Site", site);
        }
        Reply reply = agent.send(request);
        assertEquals(expected, reply.status(), reply.text());
        if (expected == 403) {
            assertTrue(reply.json().get("message").isTextual());
            assertNull(reply.header("Access-Control-Allow-Origin"));
        }
    }

    /** An unpaired UTF-16 surrogate has no UTF-8 form: it would be stored as "?", so it is refused by name. */
    @ParameterizedTest
    @CsvSource(delimiter = '|', value = {
            "/api/v1/clusters | {\"name\":\"a\\ud800b\",\"bootstrapServers\":\"h:1\",\"securityProtocol\":\"PLAINTEXT\",\"color\":\"\"} | name",
            "/api/v1/clusters | {\"name\":\"a\",\"bootstrapServers\":\"h:1\",\"securityProtocol\":\"PLAINTEXT\",\"color\":\"\",\"description\":\"\\udc00\"} | description",
            "/api/v1/clusters/x/topics | {\"name\":\"t\",\"partitions\":1,\"replicationFactor\":1,\"configs\":{\"k\\ud800\":\"v\"}} | configs",
            "/api/v1/clusters/x/topics | {\"name\":\"t\",\"partitions\":1,\"replicationFactor\":1,\"configs\":{\"k\":\"v\\ude00\\ud83d\"}} | configs.k",
            "/api/v1/clusters/x/topics/t/messages | {\"value\":\"v\",\"headers\":[{\"key\":\"h\\udbff\",\"value\":null,\"encoding\":\"NULL\"}]} | headers[0].key"})
    void loneSurrogatesAreRefusedNamingTheMember(String path, String body, String member) {
        Reply reply = agent.post(path, body);
        assertEquals(400, reply.status(), reply.text());
        String message = reply.json().get("message").asText();
        assertTrue(message.startsWith(member + " "), message);
        assertTrue(message.contains("surrogate"), message);
    }

    @Test
    void surrogatePairsAreKeptWhole() {
        String escaped = "fish \\ud83d\\udc1f";
        Reply created = agent.post("/api/v1/clusters", "{\"name\":\"" + escaped + "\",\"bootstrapServers\":\"h:1\","
                + "\"securityProtocol\":\"PLAINTEXT\",\"color\":\"\"}");
        assertEquals(201, created.status(), created.text());
        String id = created.json().get("id").asText();
        assertEquals("fish \uD83D\uDC1F", agent.get("/api/v1/clusters/" + id).json().get("name").asText());
        agent.delete("/api/v1/clusters/" + id);
    }

    /** A cross-site "simple" POST (text/plain, form) must not act. */
    @ParameterizedTest
    @CsvSource(delimiter = '|', value = {
            "text/plain | 415",
            "application/x-www-form-urlencoded | 415",
            "multipart/form-data; boundary=x | 415",
            "application/json; charset=latin-1 | 415",
            "application/jsonx | 415",
            "application/json | 201",
            "Application/JSON; charset=UTF-8 | 201"})
    void bodiesAreAcceptedOnlyAsJson(String contentType, int expected) {
        String body = "{\"name\":\"ct\",\"bootstrapServers\":\"127.0.0.1:9\",\"securityProtocol\":\"PLAINTEXT\",\"color\":\"\"}";
        Reply reply = agent.send(agent.request("/api/v1/clusters")
                .header("Content-Type", contentType)
                .POST(HttpRequest.BodyPublishers.ofString(body)));
        assertEquals(expected, reply.status(), reply.text());
        if (reply.status() == 201) {
            agent.delete("/api/v1/clusters/" + reply.json().get("id").asText());
        } else {
            assertNotNull(reply.json().get("message"));
        }
    }

    @Test
    void postWithoutContentTypeIsRefused() {
        Reply reply = agent.send(agent.request("/api/v1/clusters/x/test-connection").POST(HttpRequest.BodyPublishers.noBody()));
        assertEquals(415, reply.status());
    }

    @Test
    void oversizedBodyIsRefusedBeforeParsing() {
        String huge = "{\"name\":\"" + "x".repeat(3 * 1024 * 1024) + "\"}";
        Reply reply = agent.post("/api/v1/clusters", huge);
        assertEquals(413, reply.status());
        assertNotNull(reply.json().get("message"));
    }

    @ParameterizedTest
    @CsvSource(delimiter = '|', value = {
            "{not json | 400",
            "null | 400",
            "[] | 400",
            "'' | 400",
            "{\"name\":\"a\",\"bootstrapServers\":\"h:1\",\"securityProtocol\":\"PLAINTEXT\",\"color\":5} | 400",
            "{\"name\":123,\"bootstrapServers\":\"h:1\",\"securityProtocol\":\"PLAINTEXT\",\"color\":\"\"} | 400",
            "{\"name\":\"a\",\"bootstrapServers\":\"h:1\",\"securityProtocol\":\"PLAINTEXT\",\"color\":\"\"} {} | 400",
            "{\"name\":\"a\",\"bootstrapServers\":\"h:1\",\"securityProtocol\":\"PLAINTEXT\",\"color\":\"\"} | 201"})
    void malformedBodiesAreBadRequests(String body, int expected) {
        Reply reply = agent.post("/api/v1/clusters", body);
        assertEquals(expected, reply.status(), reply.text());
        assertTrue(!reply.text().contains("app.orvek") && !reply.text().contains("Exception"), reply.text());
        if (expected == 201) {
            agent.delete("/api/v1/clusters/" + reply.json().get("id").asText());
        } else {
            assertNotNull(reply.json().get("message"));
        }
    }

    @ParameterizedTest
    @CsvSource({
            "/api/v1/nothing, 404",
            "/api/v1/clusters/unknown, 404",
            "/api/v1/clusters/unknown/topics/a%2Fb, 404",
            "/api/v1/clusters?page=-1, 400",
            "/api/v1/clusters?size=abc, 400",
            "/api/v1/clusters?size=0, 400"})
    void failuresAnswerTheErrorBody(String path, int expected) {
        Reply reply = agent.get(path);
        assertEquals(expected, reply.status(), reply.text());
        assertNotNull(reply.json(), reply.text());
        assertTrue(reply.json().get("message").isTextual());
        assertTrue(reply.json().get("error").isTextual());
    }

    /** A known path asked with a method it does not serve is told so, not "not found". */
    @ParameterizedTest
    @CsvSource({
            "DELETE, /api/v1/clusters",
            "GET, /api/v1/clusters/x/test-connection",
            "DELETE, /api/v1/clusters/x/topics/t/messages"})
    void unservedMethodIsMethodNotAllowed(String method, String path) {
        Reply reply = agent.send(agent.request(path).method(method, HttpRequest.BodyPublishers.noBody()));
        assertEquals(405, reply.status(), reply.text());
        assertTrue(reply.json().get("message").isTextual());
        assertTrue(reply.json().get("error").isTextual());
    }

    private HttpRequest.Builder preflight(String origin, String method) {
        return agent.request("/api/v1/clusters/x")
                .header("Origin", origin)
                .header("Access-Control-Request-Method", method)
                .header("Access-Control-Request-Headers", "content-type")
                .method("OPTIONS", HttpRequest.BodyPublishers.noBody());
    }

    /** The JDK client will not send a chosen Host header, so this one is written by hand. */
    private String rawGet(String path, String host) throws IOException {
        try (Socket socket = new Socket("127.0.0.1", agent.port())) {
            socket.setSoTimeout(5000);
            OutputStream out = socket.getOutputStream();
            out.write(("GET " + path + " HTTP/1.1\r\nHost: " + host + "\r\nConnection: close\r\n\r\n")
                    .getBytes(StandardCharsets.US_ASCII));
            out.flush();
            InputStream in = socket.getInputStream();
            return new String(in.readAllBytes(), StandardCharsets.UTF_8);
        }
    }
}
