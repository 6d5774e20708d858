package app.orvek.faults;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import app.orvek.harness.AgentClient;
import app.orvek.harness.AgentProcess;
import app.orvek.harness.EventStream;
import app.orvek.harness.Sandbox;
import java.net.http.HttpHeaders;
import java.nio.file.Path;
import java.time.Duration;
import java.util.List;
import java.util.Map;
import java.util.UUID;
import java.util.concurrent.CopyOnWriteArrayList;
import java.util.concurrent.atomic.AtomicBoolean;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Tag;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.TestInstance;
import org.junit.jupiter.api.io.TempDir;

/**
 * A cluster's only broker stopped while the agent browses and tails it: calls fail within the
 * agent's deadline with a clear message, the tail ends, other clusters are unaffected, and once the
 * broker is back the same calls work again without restarting the agent.
 */
@Tag("soak")
@TestInstance(TestInstance.Lifecycle.PER_CLASS)
class BrokerOutageTest {
    /** The agent's per-request deadline is 10 s; allow for a loaded machine on top. */
    private static final double CALL_BOUND_MS = 20_000;

    @TempDir
    static Path dataDir;

    private final String topic = "faults-outage-" + UUID.randomUUID().toString().substring(0, 8);
    private AgentProcess agent;
    private String outageCluster;
    private String sandboxCluster;

    @BeforeAll
    void start() throws Exception {
        SecondBroker.start();
        agent = AgentProcess.start(dataDir);
        outageCluster = agent.client.register(Sandbox.cluster("Outage broker", SecondBroker.BOOTSTRAP, "PLAINTEXT"));
        sandboxCluster = agent.client.register(Sandbox.plaintextCluster("Sandbox"));
        agent.client.createTopic(outageCluster, topic, 3);
        try (SandboxProducer producer = new SandboxProducer(SecondBroker.BOOTSTRAP)) {
            producer.send(topic, 3_000, 200);
        }
    }

    @AfterAll
    void stop() throws Exception {
        try {
            SecondBroker.start();
            if (agent != null) {
                agent.client.delete(AgentClient.topicPath(outageCluster, topic));
            }
        } finally {
            if (agent != null) {
                agent.close();
            }
            SecondBroker.stop();
        }
    }

    @Test
    void browseAndTailFailCleanlyWhileTheBrokerIsDownAndWorkAgainAfter() throws Exception {
        String messages = AgentClient.topicPath(outageCluster, topic) + "/messages";
        String browse = messages + "?position=EARLIEST&limit=500";
        assertEquals(500, agent.client.get(browse).ok().json().get("records").size());

        try (EventStream tail = EventStream.open(agent.client.port, messages + "/stream")) {
            assertEquals(200, tail.status());
            List<AgentClient.Reply> duringStop = new CopyOnWriteArrayList<>();
            AtomicBoolean stopping = new AtomicBoolean(true);
            Thread browsing = new Thread(() -> {
                while (stopping.get()) {
                    try {
                        duringStop.add(agent.client.get(browse));
                    } catch (Exception e) {
                        duringStop.add(new AgentClient.Reply(0, e.toString(), HttpHeaders.of(Map.of(), (name, value) -> true), 0));
                    }
                }
            });
            browsing.start();
            SecondBroker.stop();
            stopping.set(false);
            browsing.join(60_000);
            assertFalse(browsing.isAlive(), "a browse hung while the broker stopped");
            for (AgentClient.Reply reply : duringStop) {
                assertTrue(reply.status() == 200 || isClearFailure(reply), "mid-stop browse: " + reply);
            }

            AgentClient.Reply down = agent.client.get(browse);
            assertTrue(isClearFailure(down), "browse of a stopped broker: " + down);
            assertTrue(tail.awaitEnd(Duration.ofSeconds(60)), "the live tail stayed open after its broker stopped");
            AgentClient.Reply other = agent.client.get("/api/v1/clusters/" + sandboxCluster + "/topics?page=0&size=50");
            assertEquals(200, other.status(), "another cluster stopped answering: " + other.text());
        }

        SecondBroker.start();
        assertTrue(Eventually.holds(60_000, () -> agent.client.get(browse).status() == 200),
                "browse did not recover after the broker returned: " + agent.client.get(browse));
        assertEquals(500, agent.client.get(browse).ok().json().get("records").size());
        try (EventStream tail = EventStream.open(agent.client.port, messages + "/stream");
             SandboxProducer producer = new SandboxProducer(SecondBroker.BOOTSTRAP)) {
            assertEquals(200, tail.status());
            boolean delivered = Eventually.holds(30_000, () -> {
                producer.send(topic, 1, 100);
                String event = tail.nextData(1_000);
                return event != null && !event.equals(EventStream.TIMED_OUT);
            });
            assertTrue(delivered, "the live tail delivered nothing after the broker returned");
        }
    }

    /** A failed call in bounded time, answered in JSON with a message the interface can show. */
    private static boolean isClearFailure(AgentClient.Reply reply) {
        return reply.status() >= 400 && reply.millis() <= CALL_BOUND_MS
                && reply.contentType().startsWith("application/json")
                && !reply.json().path("message").asText("").isBlank();
    }
}
