package app.orvek.bench;

import app.orvek.harness.AgentClient;
import app.orvek.harness.AgentProcess;

import java.nio.file.Path;
import java.time.Duration;
import java.util.ArrayList;
import java.util.List;

/** Spawn of the staged agent to its first 2xx health answer, over several cold starts. */
final class AgentStartBench {
    private static final int WARMUPS = 1;
    private static final int RUNS = 7;

    static void run(Path bundle, Path dataDir, Figures figures) throws Exception {
        // Load the HTTP client's classes first, so that the figure is the agent's time, not ours.
        new AgentClient(AgentProcess.freePort()).healthy();
        List<Double> millis = new ArrayList<>();
        for (int i = 0; i < WARMUPS + RUNS; i++) {
            try (AgentProcess agent = AgentProcess.spawn(Bench.stagedJava(bundle), Bench.stagedJar(bundle), dataDir, "")) {
                double took = agent.awaitHealthy(Duration.ofSeconds(60));
                if (i >= WARMUPS) {
                    millis.add(took);
                }
            }
        }
        Stats stats = Stats.of(millis);
        figures.add("1. Agent start to first 2xx health", "median " + Stats.ms(stats.p50()) + " · p95 " + Stats.ms(stats.p95()),
                "≤ 1 s", RUNS + " cold starts, staged runtime");
    }
}
