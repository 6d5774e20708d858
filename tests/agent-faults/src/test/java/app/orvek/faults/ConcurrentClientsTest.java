package app.orvek.faults;

import static org.junit.jupiter.api.Assertions.assertTrue;

import app.orvek.harness.AgentClient;
import app.orvek.harness.AgentProcess;
import app.orvek.harness.ProcessProbe;
import app.orvek.harness.Sandbox;
import java.nio.file.Path;
import java.util.List;
import java.util.UUID;
import java.util.concurrent.ConcurrentLinkedQueue;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.ThreadLocalRandom;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.atomic.AtomicLong;
import org.junit.jupiter.api.Tag;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * Fifty clients calling the agent at once for a minute, mixing the calls the interface makes: every
 * call must succeed, and afterwards the agent's threads and heap must return to where they were.
 */
@Tag("soak")
class ConcurrentClientsTest {
    private static final int CLIENTS = 50;
    private static final long RUN_MS = 60_000;
    private static final double HEAP_SLACK_MB = 24;

    @TempDir
    Path dataDir;

    @Test
    void fiftyClientsForAMinuteAllSucceedAndLeaveNoGrowth() throws Exception {
        String topic = "faults-load-" + UUID.randomUUID().toString().substring(0, 8);
        try (AgentProcess agent = AgentProcess.start(dataDir)) {
            AgentClient client = agent.client;
            String clusterId = client.register(Sandbox.plaintextCluster("Load sandbox"));
            client.createTopic(clusterId, topic, 3);
            List<String[]> calls = calls(clusterId, topic);
            try {
                for (String[] call : calls) {
                    send(client, call).ok(); // every kind once, so lazily made clients are in the baseline
                }
                ProcessProbe probe = new ProcessProbe(agent.pid());
                Thread.sleep(1_000);
                List<String> threadsBefore = probe.threadsNotNamed(LiveTailLeakTest.ELASTIC_THREADS);
                double heapBefore = agent.heapAfterGcMb();

                ConcurrentLinkedQueue<String> failures = new ConcurrentLinkedQueue<>();
                AtomicLong answered = new AtomicLong();
                long end = System.currentTimeMillis() + RUN_MS;
                ExecutorService pool = Executors.newFixedThreadPool(CLIENTS);
                for (int i = 0; i < CLIENTS; i++) {
                    pool.execute(() -> {
                        while (System.currentTimeMillis() < end) {
                            String[] call = calls.get(ThreadLocalRandom.current().nextInt(calls.size()));
                            try {
                                AgentClient.Reply reply = send(client, call);
                                if (reply.status() / 100 != 2) {
                                    failures.add(call[0] + " " + call[1] + " → " + reply.status() + " " + reply.text());
                                }
                                answered.incrementAndGet();
                            } catch (Exception e) {
                                failures.add(call[0] + " " + call[1] + " → " + e);
                            }
                        }
                    });
                }
                pool.shutdown();
                assertTrue(pool.awaitTermination(RUN_MS + 120_000, TimeUnit.MILLISECONDS), "calls hung past the run");
                System.out.printf("%,d calls answered, %d failed%n", answered.get(), failures.size());
                assertTrue(failures.isEmpty(), failures.size() + " calls failed, e.g.\n"
                        + String.join("\n", failures.stream().limit(20).toList()));

                boolean settled = Eventually.holds(90_000, () ->
                        probe.threadsNotNamed(LiveTailLeakTest.ELASTIC_THREADS).size() <= threadsBefore.size()
                                && agent.heapAfterGcMb() <= heapBefore + HEAP_SLACK_MB);
                assertTrue(settled, String.format("threads %s (were %s), heap %.0f MB (was %.0f MB)",
                        probe.threadsNotNamed(LiveTailLeakTest.ELASTIC_THREADS), threadsBefore,
                        agent.heapAfterGcMb(), heapBefore));
            } finally {
                client.delete(AgentClient.topicPath(clusterId, topic));
            }
        }
    }

    /** The calls the interface makes most. */
    private static List<String[]> calls(String clusterId, String topic) {
        String topics = "/api/v1/clusters/" + clusterId + "/topics";
        return List.of(
                new String[] {"GET", "/api/v1/clusters?page=0&size=100"},
                new String[] {"GET", topics + "?page=0&size=50&includeInternal=false"},
                new String[] {"GET", topics + "?page=0&size=50&includeInternal=false&search=faults-load"},
                new String[] {"GET", topics + "/" + topic},
                new String[] {"GET", topics + "/" + topic + "/messages?position=LATEST&limit=100"},
                new String[] {"GET", topics + "/" + topic + "/messages?position=EARLIEST&limit=100&partition=1"},
                new String[] {"POST", topics + "/" + topic + "/messages"});
    }

    private static AgentClient.Reply send(AgentClient client, String[] call) throws Exception {
        if (call[0].equals("POST")) {
            return client.post(call[1], "{\"key\":\"load\",\"keyEncoding\":\"STRING\",\"value\":\"{\\\"n\\\":1}\","
                    + "\"valueEncoding\":\"STRING\",\"partition\":null,\"headers\":[]}");
        }
        return client.get(call[1]);
    }
}
