package app.orvek.agent.cluster;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import app.orvek.agent.TestAgent;
import app.orvek.harness.AgentClient.Reply;
import app.orvek.harness.Sandbox;
import com.sun.net.httpserver.HttpExchange;
import com.sun.net.httpserver.HttpServer;
import java.io.IOException;
import java.net.InetSocketAddress;
import java.nio.charset.StandardCharsets;
import java.util.Base64;
import java.util.List;
import java.util.Map;
import java.util.concurrent.CopyOnWriteArrayList;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

/**
 * The client-credentials flow against a local token endpoint. The sandbox offers no OAUTHBEARER
 * listener, so the login gets as far as the broker refusing the mechanism: what matters here is
 * that Kafka was allowed to call the registered endpoint and sent it the registered credentials.
 */
class OauthLoginTest {
    private static final String PAGE_TEXT = "internal-page-line";

    private HttpServer tokenEndpoint;
    private final List<String> tokenRequests = new CopyOnWriteArrayList<>();

    @BeforeEach
    void startTokenEndpoint() throws Exception {
        tokenEndpoint = HttpServer.create(new InetSocketAddress("127.0.0.1", 0), 0);
        tokenEndpoint.createContext("/token", exchange -> {
            String body = new String(exchange.getRequestBody().readAllBytes(), StandardCharsets.UTF_8);
            tokenRequests.add(exchange.getRequestHeaders().getFirst("Authorization") + " " + body);
            answer(exchange, 200, "{\"access_token\":\"" + unsignedJwt() + "\",\"token_type\":\"bearer\",\"expires_in\":3600}");
        });
        // Token endpoints that answer with a page of their own: its text must never reach the caller.
        tokenEndpoint.createContext("/refusing", exchange -> answer(exchange, 400, "{\"error\":\"" + PAGE_TEXT + "\"}"));
        tokenEndpoint.createContext("/page", exchange -> answer(exchange, 200, "<html>" + PAGE_TEXT + "</html>"));
        tokenEndpoint.start();
    }

    private static void answer(HttpExchange exchange, int status, String body) throws IOException {
        byte[] bytes = body.getBytes(StandardCharsets.UTF_8);
        exchange.getResponseHeaders().add("Content-Type", "application/json");
        exchange.sendResponseHeaders(status, bytes.length);
        exchange.getResponseBody().write(bytes);
        exchange.close();
    }

    @AfterEach
    void stopTokenEndpoint() {
        tokenEndpoint.stop(0);
    }

    @Test
    void savedAndUnsavedTestsFetchATokenWithTheRegisteredClientCredentials() throws Exception {
        Map<String, Object> registration = Sandbox.cluster("oauth", Sandbox.sasl(), "SASL_PLAINTEXT");
        registration.put("saslMechanism", "OAUTHBEARER");
        registration.put("oauthTokenEndpoint", "http://127.0.0.1:" + tokenEndpoint.getAddress().getPort() + "/token");
        registration.put("oauthClientId", "orvek-client");
        registration.put("oauthClientSecret", "orvek-client-secret");
        registration.put("oauthScope", "kafka");
        String expectedAuthorization = "Basic " + Base64.getEncoder()
                .encodeToString("orvek-client:orvek-client-secret".getBytes(StandardCharsets.UTF_8));

        try (TestAgent agent = TestAgent.start()) {
            Reply unsaved = agent.post("/api/v1/clusters/test-connection", registration);
            assertRefusedAfterLogin(unsaved);

            String id = agent.register(registration);
            assertRefusedAfterLogin(agent.post("/api/v1/clusters/" + id + "/test-connection", Map.of()));
        }
        assertEquals(2, tokenRequests.size(), tokenRequests.toString());
        for (String request : tokenRequests) {
            assertTrue(request.startsWith(expectedAuthorization), request);
            assertTrue(request.contains("grant_type=client_credentials"), request);
            assertTrue(request.contains("scope=kafka"), request);
        }
    }

    @ParameterizedTest
    @CsvSource(delimiter = '|', value = {
            "http://TOKEN_ENDPOINT/refusing | token endpoint answered HTTP 400",
            "http://TOKEN_ENDPOINT/page | token endpoint answered without a usable access token",
            "http://127.0.0.1:1/token | token endpoint could not be reached (ConnectException: Connection refused)"})
    void aFailedTokenRequestReportsOnlyTheStatus(String endpoint, String expected) throws Exception {
        Map<String, Object> registration = Sandbox.cluster("oauth", Sandbox.sasl(), "SASL_PLAINTEXT");
        registration.put("saslMechanism", "OAUTHBEARER");
        registration.put("oauthTokenEndpoint", endpoint.replace("TOKEN_ENDPOINT", "127.0.0.1:" + tokenEndpoint.getAddress().getPort()));
        registration.put("oauthClientId", "orvek-client");
        registration.put("oauthClientSecret", "orvek-client-secret");
        try (TestAgent agent = TestAgent.start()) {
            Reply reply = agent.post("/api/v1/clusters/test-connection", registration);
            assertEquals(200, reply.status(), reply.text());
            assertFalse(reply.json().get("success").asBoolean(), reply.text());
            assertTrue(reply.json().get("message").asText().contains(expected), reply.text());
            assertFalse(reply.text().contains(PAGE_TEXT), reply.text());
        }
    }

    private static void assertRefusedAfterLogin(Reply reply) {
        assertEquals(200, reply.status(), reply.text());
        assertFalse(reply.json().get("success").asBoolean(), reply.text());
        assertTrue(reply.json().get("message").asText().contains("OAUTHBEARER"), reply.text());
    }

    private static String unsignedJwt() {
        long now = System.currentTimeMillis() / 1000;
        Base64.Encoder url = Base64.getUrlEncoder().withoutPadding();
        String header = url.encodeToString("{\"alg\":\"none\"}".getBytes(StandardCharsets.UTF_8));
        String claims = url.encodeToString(("{\"sub\":\"orvek-client\",\"iat\":" + now + ",\"exp\":" + (now + 3600)
                + ",\"scope\":\"kafka\"}").getBytes(StandardCharsets.UTF_8));
        // The client does not check signatures; any third section will do.
        return header + "." + claims + ".c2lnbmF0dXJl";
    }
}
