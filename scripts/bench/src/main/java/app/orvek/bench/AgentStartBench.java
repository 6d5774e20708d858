package app.orvek.bench;

import app.orvek.harness.AgentClient;
import app.orvek.harness.AgentProcess;

import java.nio.file.Path;
import java.time.Duration;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

/**
 * Spawn of the staged agent to its first 2xx health answer, over several cold starts; beside it the
 * same from the installed package and from a moved copy of the tar.gz, when the run was given them,
 * taken in turns so that the machine's load falls on each alike.
 */
final class AgentStartBench {
    private static final int WARMUPS = 1;
    private static final int RUNS = 7;

    /** Where each copy's agent folder is: the build tree first, the one the others are compared with. */
    record Copy(String name, Path bundle) {
    }

    /** The build tree, then the copies run.sh set up when the packages are built. */
    static List<Copy> copies(Path buildTree) {
        List<Copy> copies = new ArrayList<>(List.of(new Copy("build tree", buildTree)));
        String[][] packaged = {{"installed package", "ORVEK_BENCH_INSTALLED_AGENT"}, {"moved tar.gz", "ORVEK_BENCH_MOVED_AGENT"}};
        for (String[] copy : packaged) {
            String dir = System.getenv(copy[1]);
            if (dir != null && !dir.isBlank()) {
                copies.add(new Copy(copy[0], Path.of(dir)));
            }
        }
        return copies;
    }

    static void run(List<Copy> copies, Path dataDir, Figures figures) throws Exception {
        // Load the HTTP client's classes first, so that the figure is the agent's time, not ours.
        new AgentClient(AgentProcess.freePort()).healthy();
        Map<Copy, List<Double>> millis = new LinkedHashMap<>();
        copies.forEach(copy -> millis.put(copy, new ArrayList<>()));
        for (int i = 0; i < WARMUPS + RUNS; i++) {
            for (Copy copy : copies) {
                try (AgentProcess agent = AgentProcess.spawn(Bench.stagedJava(copy.bundle()), Bench.stagedJar(copy.bundle()),
                        dataDir, "")) {
                    double took = agent.awaitHealthy(Duration.ofSeconds(60));
                    if (i >= WARMUPS) {
                        millis.get(copy).add(took);
                    }
                }
            }
        }
        Stats reference = Stats.of(millis.get(copies.get(0)));
        figures.add("1. Agent start to first 2xx health", "median " + Stats.ms(reference.p50()) + " · p95 " + Stats.ms(reference.p95()),
                "≤ 300 ms", RUNS + " cold starts, staged runtime");
        for (Copy copy : copies.subList(1, copies.size())) {
            Stats stats = Stats.of(millis.get(copy));
            figures.add("1. Agent start, " + copy.name(), "median " + Stats.ms(stats.p50()) + " · p95 " + Stats.ms(stats.p95()),
                    "within 10 % of the build tree",
                    String.format("%.2f× the build tree, in turns with it", stats.p50() / reference.p50()));
        }
    }
}
