package app.orvek.faults;

import static org.junit.jupiter.api.Assertions.assertTrue;

import app.orvek.harness.AgentClient;
import app.orvek.harness.AgentProcess;
import app.orvek.harness.ProcessProbe;
import app.orvek.harness.Sandbox;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.UUID;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * A browse reads Kafka on the request's own thread, and the runtime keeps a direct buffer as large as the
 * largest socket read for every thread that made one, until that thread ends. So after a burst of
 * browses the server's request threads must end once idle, leaving only those its connector holds.
 */
class RequestThreadsTest {
    private static final String REQUEST_THREADS = "JettyServerThre";
    /** The connector's acceptor and selector. */
    private static final int KEPT = 2;
    private static final int CLIENTS = 12;
    /** The pool's idle time, with room for a busy machine. */
    private static final long SETTLE_MS = 60_000;

    @TempDir
    Path dataDir;

    @Test
    void requestThreadsThatBrowsedEndOnceIdle() throws Exception {
        String topic = "faults-threads-" + UUID.randomUUID().toString().substring(0, 8);
        try (AgentProcess agent = AgentProcess.start(dataDir)) {
            AgentClient client = agent.client;
            String clusterId = client.register(Sandbox.plaintextCluster("Threads sandbox"));
            client.createTopic(clusterId, topic, 3);
            try {
                try (SandboxProducer producer = new SandboxProducer(Sandbox.plaintext())) {
                    producer.send(topic, 300, 10_000);
                }
                String browse = AgentClient.topicPath(clusterId, topic) + "/messages?position=EARLIEST&limit=200";
                ExecutorService clients = Executors.newFixedThreadPool(CLIENTS);
                List<Future<AgentClient.Reply>> replies = new ArrayList<>();
                for (int i = 0; i < CLIENTS * 3; i++) {
                    replies.add(clients.submit(() -> client.get(browse)));
                }
                for (Future<AgentClient.Reply> reply : replies) {
                    reply.get().ok();
                }
                clients.shutdown();

                ProcessProbe probe = new ProcessProbe(agent.pid());
                long busy = probe.threadsNamed(REQUEST_THREADS);
                assertTrue(busy > KEPT, "the browses ran on " + busy + " request threads; the test needs more than " + KEPT);
                assertTrue(Eventually.holds(SETTLE_MS, () -> probe.threadsNamed(REQUEST_THREADS) <= KEPT),
                        probe.threadsNamed(REQUEST_THREADS) + " request threads still there, " + busy + " after the browses");
            } finally {
                client.delete(AgentClient.topicPath(clusterId, topic));
            }
        }
    }
}
