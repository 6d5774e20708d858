package app.orvek.agent.cluster;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import app.orvek.agent.RecordingRelay;
import app.orvek.agent.TestAgent;
import app.orvek.harness.AgentClient.Reply;
import app.orvek.harness.Sandbox;
import java.io.BufferedReader;
import java.io.IOException;
import java.io.InputStream;
import java.io.InputStreamReader;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.util.List;
import java.util.Map;
import org.junit.jupiter.api.Test;

/**
 * A refused login is not repeated over and over (on a real cluster that can lock the account): the
 * client is dropped, and for a while the same answer is given without logging in again.
 */
class FailedLoginTest {
    @Test
    void aWrongPasswordIsTriedOnceAndNotAgainWhileTheAnswerIsRepeated() throws Exception {
        // The shared broker's log holds earlier runs too, whose connections may have had the same client ports.
        long logStart = Files.size(Sandbox.brokerLog());
        try (TestAgent agent = TestAgent.start(); RecordingRelay relay = RecordingRelay.to(Sandbox.SASL_PORT)) {
            Map<String, Object> registration = Sandbox.saslCluster("locked-out", "PLAIN", Sandbox.PLAIN_USER, "wrong-password");
            registration.put("bootstrapServers", relay.address());
            String id = agent.register(registration);

            Reply overview = agent.get("/api/v1/clusters/" + id + "/overview");
            assertEquals(502, overview.status(), overview.text());
            String message = overview.json().get("message").asText();
            assertTrue(message.contains("Authentication failed") && message.contains("before trying again"), message);
            String refusal = message.substring(0, message.indexOf(" (the agent waits"));

            // Long enough for a client left behind to log in again several times.
            Thread.sleep(12_000);
            Reply again = agent.get("/api/v1/clusters/" + id + "/overview");
            Reply test = agent.post("/api/v1/clusters/" + id + "/test-connection", Map.of());
            assertEquals(502, again.status(), again.text());
            assertTrue(again.json().get("message").asText().startsWith(refusal), again.text());
            assertTrue(test.json().get("message").asText().startsWith(refusal), test.text());

            int logins = relay.connections();
            assertTrue(logins >= 1 && logins <= 2, logins + " logins went through the relay");
            long refusedByBroker = brokerRefusals(relay.upstreamPorts(), logStart);
            assertTrue(refusedByBroker >= 1 && refusedByBroker <= logins, refusedByBroker + " refusals in the broker's log");
        }
    }

    /** The broker's "Failed authentication" lines, written after {@code from}, for connections that came through the relay. */
    private static long brokerRefusals(List<Integer> ports, long from) throws IOException {
        // A log started afresh meanwhile is read whole.
        long start = from <= Files.size(Sandbox.brokerLog()) ? from : 0;
        try (InputStream in = Files.newInputStream(Sandbox.brokerLog())) {
            in.skipNBytes(start);
            var lines = new BufferedReader(new InputStreamReader(in, StandardCharsets.UTF_8)).lines();
            return lines.filter(line -> line.contains("Failed authentication"))
                    .filter(line -> ports.stream().anyMatch(port -> line.contains("-127.0.0.1:" + port + "-")))
                    .count();
        }
    }
}
