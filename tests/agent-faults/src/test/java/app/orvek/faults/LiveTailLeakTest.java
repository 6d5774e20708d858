package app.orvek.faults;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import app.orvek.harness.AgentClient;
import app.orvek.harness.AgentProcess;
import app.orvek.harness.EventStream;
import app.orvek.harness.ProcessProbe;
import app.orvek.harness.Sandbox;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.UUID;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.TestInstance;
import org.junit.jupiter.api.io.TempDir;

/**
 * Live tails opened and dropped by the hundred, and a client that stops reading: the agent must
 * close every reader it opened (no Kafka connections or threads left behind) and keep answering.
 */
@TestInstance(TestInstance.Lifecycle.PER_CLASS)
class LiveTailLeakTest {
    /**
     * Pools that keep idle threads for a minute (the HTTP server's, Javalin's async one, the agent's
     * client creators) and the JVM's compiler and collector threads grow and shrink on their own
     * schedule, and the JVM starts its attach listener when the tests first read the heap; every
     * other thread counts.
     */
    static final List<String> ELASTIC_THREADS = List.of("JettyServerThre", "JavalinDefaultA", "orvek-client-cr",
            "C1 CompilerThre", "C2 CompilerThre", "GC Thread#", "G1 Conc#", "G1 Refine#", "Attach Listener");
    private static final long SETTLE_MS = 30_000;
    /** The agent's limit on open event streams. */
    private static final int OPEN_AT_ONCE = 16;

    @TempDir
    static Path dataDir;

    private final String topic = "faults-tail-" + UUID.randomUUID().toString().substring(0, 8);
    private AgentProcess agent;
    private ProcessProbe probe;
    private SandboxProducer producer;
    private String topicPath;
    private String stream;

    @BeforeAll
    void start() throws Exception {
        agent = AgentProcess.start(dataDir);
        probe = new ProcessProbe(agent.pid());
        producer = new SandboxProducer(Sandbox.plaintext());
        String clusterId = agent.client.register(Sandbox.plaintextCluster("Tail sandbox"));
        agent.client.createTopic(clusterId, topic, 3);
        topicPath = AgentClient.topicPath(clusterId, topic);
        stream = topicPath + "/messages/stream";
        // One tail opened and closed first, so that whatever the agent creates once is in the baseline.
        try (EventStream first = openOnceAllowed()) {
            awaitOneRecord(first);
        }
    }

    @AfterAll
    void stop() throws Exception {
        if (producer != null) {
            producer.close();
        }
        if (agent != null) {
            try {
                if (topicPath != null) {
                    agent.client.delete(topicPath);
                }
            } finally {
                agent.close();
            }
        }
    }

    /** 100 tails, as many at a time as the agent allows, each delivering a record before it is dropped. */
    @Test
    void hundredDroppedStreamsLeaveNoReadersOrThreads() throws Exception {
        Baseline before = settledBaseline();
        for (int opened = 0; opened < 100; opened += OPEN_AT_ONCE) {
            List<EventStream> streams = new ArrayList<>();
            try {
                for (int i = 0; i < Math.min(OPEN_AT_ONCE, 100 - opened); i++) {
                    streams.add(openOnceAllowed());
                }
                // Each tail starts at the end of the topic once its reader is placed; feed them until all delivered.
                List<EventStream> waiting = new ArrayList<>(streams);
                long end = System.currentTimeMillis() + 60_000;
                while (!waiting.isEmpty() && System.currentTimeMillis() < end) {
                    producer.send(topic, 1, 100);
                    for (var it = waiting.iterator(); it.hasNext(); ) {
                        String event = it.next().nextData(100);
                        assertTrue(event != null, "a tail ended early");
                        if (!event.equals(EventStream.TIMED_OUT)) {
                            it.remove();
                        }
                    }
                }
                assertEquals(0, waiting.size(), "tails that delivered nothing within a minute");
            } finally {
                for (EventStream s : streams) {
                    s.close();
                }
            }
        }
        // Records to write give the agent every chance to notice the dropped connections.
        producer.send(topic, 10, 100);
        assertBackTo(before, "after 100 tails were dropped");
        assertTrue(agent.client.healthy());
    }

    @Test
    void aClientThatStopsReadingIsNotBufferedWithoutBound() throws Exception {
        Baseline before = settledBaseline();
        double heapBefore = agent.heapAfterGcMb();
        try (EventStream stalled = EventStream.open(agent.client.port, stream, 4_096)) {
            assertEquals(200, stalled.status());
            // Far more than any socket buffer holds: 60 MB the client never reads.
            for (int i = 0; i < 30; i++) {
                producer.send(topic, 2_000, 1_000);
            }
            assertEquals(200, agent.client.get("/api/v1/clusters").status(), "the agent stopped answering others");
            double grown = agent.heapAfterGcMb() - heapBefore;
            assertTrue(grown < 48, String.format("the heap grew by %.0f MB for one stalled client", grown));
        }
        producer.send(topic, 10, 100);
        assertBackTo(before, "after the stalled client left");
    }

    private record Baseline(List<String> threads, int brokerConnections) {
    }

    /** The agent's state once it stopped changing, so that tails closed just before are not counted. */
    private Baseline settledBaseline() throws Exception {
        Baseline last = snapshot();
        for (int i = 0; i < 10; i++) {
            Thread.sleep(2_000);
            Baseline now = snapshot();
            if (now.equals(last)) {
                break;
            }
            last = now;
        }
        return last;
    }

    private Baseline snapshot() throws Exception {
        return new Baseline(probe.threadsNotNamed(ELASTIC_THREADS), probe.connectionsTo(Sandbox.PLAINTEXT_PORT));
    }

    private void assertBackTo(Baseline before, String when) throws Exception {
        boolean settled = Eventually.holds(SETTLE_MS, () ->
                probe.threadsNotNamed(ELASTIC_THREADS).size() <= before.threads().size()
                        && probe.connectionsTo(Sandbox.PLAINTEXT_PORT) <= before.brokerConnections());
        assertTrue(settled, String.format("%s: threads %s (were %s), %d broker connections (were %d)", when,
                probe.threadsNotNamed(ELASTIC_THREADS), before.threads(),
                probe.connectionsTo(Sandbox.PLAINTEXT_PORT), before.brokerConnections()));
    }

    /** A tail; while the agent still holds the limit's worth of dropped ones (429), it is asked again. */
    private EventStream openOnceAllowed() throws Exception {
        long end = System.currentTimeMillis() + SETTLE_MS;
        while (true) {
            EventStream s = EventStream.open(agent.client.port, stream);
            if (s.status() != 429 || System.currentTimeMillis() > end) {
                assertEquals(200, s.status(), "the tail did not open");
                return s;
            }
            s.close();
            Thread.sleep(250);
        }
    }

    private void awaitOneRecord(EventStream s) throws Exception {
        for (int attempt = 0; attempt < 20; attempt++) {
            producer.send(topic, 1, 100);
            String event = s.nextData(1_000);
            if (event != null && !event.equals(EventStream.TIMED_OUT)) {
                return;
            }
        }
        throw new AssertionError("the tail delivered nothing");
    }
}
