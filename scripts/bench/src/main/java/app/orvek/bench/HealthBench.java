package app.orvek.bench;

import app.orvek.harness.AgentClient;

import java.util.ArrayList;
import java.util.List;

/**
 * The cluster health and the brokers page on 10,000 topics. The agent keeps one read of the
 * cluster for 5 s, so each is timed twice: fresh reads (a pause longer than that before each) and
 * answers from the kept read (back to back, as a page's several requests arrive).
 */
final class HealthBench {
    private static final long KEPT_MS = 5_000;
    private static final int FRESH_RUNS = 10;
    private static final int WARMUPS = 3;
    private static final int KEPT_RUNS = 30;

    static void run(AgentClient agent, String clusterId, Figures figures) throws Exception {
        String cluster = "/api/v1/clusters/" + clusterId;
        var health = agent.get(cluster + "/health").ok().json();
        String size = String.format("%,d partitions, %d broker(s)", health.get("partitions").asInt(),
                health.get("expectedBrokers").asInt());
        measure(agent, cluster + "/health", "9. Cluster health, 10,000 topics", size, figures);
        measure(agent, cluster + "/brokers", "9. Brokers page, 10,000 topics", size, figures);
    }

    private static void measure(AgentClient agent, String path, String figure, String size, Figures figures)
            throws Exception {
        List<Double> fresh = new ArrayList<>();
        for (int i = 0; i < FRESH_RUNS; i++) {
            Thread.sleep(KEPT_MS + 500);
            fresh.add(agent.get(path).ok().millis());
        }
        figures.add(figure + ", fresh read", Stats.of(fresh).latency(), "p50 ≤ 300 ms",
                size + "; " + FRESH_RUNS + " reads, each after the 5 s the agent keeps one");
        List<Double> kept = new ArrayList<>();
        for (int i = 0; i < WARMUPS + KEPT_RUNS; i++) {
            AgentClient.Reply reply = agent.get(path).ok();
            if (i >= WARMUPS) {
                kept.add(reply.millis());
            }
        }
        figures.add(figure + ", kept read", Stats.of(kept).latency(), "p50 ≤ 300 ms",
                KEPT_RUNS + " calls back to back");
    }
}
