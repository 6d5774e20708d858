package app.orvek.agent.cluster;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import app.orvek.agent.Sandbox;
import app.orvek.agent.TestAgent;
import app.orvek.agent.TestAgent.Reply;
import com.sun.net.httpserver.HttpServer;
import java.net.InetSocketAddress;
import java.nio.charset.StandardCharsets;
import java.util.Base64;
import java.util.List;
import java.util.Map;
import java.util.concurrent.CopyOnWriteArrayList;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;

/**
 * The client-credentials flow against a local token endpoint. The sandbox offers no OAUTHBEARER
 * listener, so the login gets as far as the broker refusing the mechanism: what matters here is
 * that Kafka was allowed to call the registered endpoint and sent it the registered credentials.
 */
class OauthLoginTest {
    private HttpServer tokenEndpoint;
    private final List<String> tokenRequests = new CopyOnWriteArrayList<>();

    @BeforeEach
    void startTokenEndpoint() throws Exception {
        tokenEndpoint = HttpServer.create(new InetSocketAddress("127.0.0.1", 0), 0);
        tokenEndpoint.createContext("/token", exchange -> {
            String body = new String(exchange.getRequestBody().readAllBytes(), StandardCharsets.UTF_8);
            tokenRequests.add(exchange.getRequestHeaders().getFirst("Authorization") + " " + body);
            byte[] answer = ("{\"access_token\":\"" + unsignedJwt() + "\",\"token_type\":\"bearer\",\"expires_in\":3600}")
                    .getBytes(StandardCharsets.UTF_8);
            exchange.getResponseHeaders().add("Content-Type", "application/json");
            exchange.sendResponseHeaders(200, answer.length);
            exchange.getResponseBody().write(answer);
            exchange.close();
        });
        tokenEndpoint.start();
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
