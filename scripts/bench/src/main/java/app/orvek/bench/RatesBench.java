package app.orvek.bench;

import app.orvek.harness.AgentClient;
import app.orvek.harness.AgentProcess;
import app.orvek.harness.ProcessProbe;

import java.nio.file.Files;
import java.nio.file.Path;
import java.time.Duration;
import java.util.ArrayList;
import java.util.List;

/**
 * A fresh agent watching its full 500 series (250 topics' produce rates, 250 groups' lag trends)
 * for 15 minutes: its CPU share over that time and how much its heap after a full collection grew
 * from the first samples to a full 15-minute history. Every series is asked for again each minute,
 * below the 2 minutes after which the agent stops watching it, each time for only the new points.
 * {@code ORVEK_BENCH_RATES_MINUTES} shortens the watch for trying the figure out.
 */
final class RatesBench {
    private static final int TOPICS = 250;
    private static final int GROUPS = 250;
    private static final Duration ASK_EVERY = Duration.ofMinutes(1);

    private RatesBench() {
    }

    static void run(Path bundle, Path dataDir, String bootstrap, Figures figures) throws Exception {
        int minutes = Integer.parseInt(System.getenv().getOrDefault("ORVEK_BENCH_RATES_MINUTES", "15"));
        List<String> series = new ArrayList<>();
        for (int i = 0; i < TOPICS; i++) {
            series.add("/topics/" + String.format("%s%05d", BenchData.TOPIC_PREFIX, i) + "/rates");
        }
        for (int i = 0; i < GROUPS; i++) {
            series.add("/consumer-groups/" + GroupData.group(i) + "/trend");
        }
        Files.createDirectories(dataDir);
        try (AgentProcess agent = AgentProcess.spawn(Bench.stagedJava(bundle), Bench.stagedJar(bundle), dataDir, "")) {
            agent.awaitHealthy(Duration.ofSeconds(60));
            String cluster = "/api/v1/clusters/" + Bench.register(agent.client, bootstrap);
            ProcessProbe probe = new ProcessProbe(agent.pid());

            long since = System.currentTimeMillis();
            askAll(agent.client, cluster, series, null);
            double heapStart = agent.heapAfterGcMb();
            double cpuStart = probe.cpuSeconds();
            long start = System.nanoTime();
            long end = start + Duration.ofMinutes(minutes).toNanos();
            while (System.nanoTime() < end) {
                Thread.sleep(Math.min(ASK_EVERY.toMillis(), Math.max(1, (end - System.nanoTime()) / 1_000_000)));
                long now = System.currentTimeMillis();
                askAll(agent.client, cluster, series, since);
                since = now;
            }
            double cpuShare = (probe.cpuSeconds() - cpuStart) / ((System.nanoTime() - start) / 1e9) * 100;
            double heapEnd = agent.heapAfterGcMb();
            figures.add("11. Rates: 500 watched series, " + minutes + " min, agent CPU", String.format("%.2f %% of one core", cpuShare),
                    "≤ 2 %", TOPICS + " topics + " + GROUPS + " groups, each asked once a minute · " + loadAverage());
            figures.add("11. Rates: 500 watched series, " + minutes + " min, heap growth", String.format("%+.1f MB after GC", heapEnd - heapStart),
                    "≤ 30 MB", String.format("%.0f MB after the first samples, %.0f MB at the end", heapStart, heapEnd));
        }
    }

    /** Asks for every series; the agent answers each with its points after {@code since} (all when null). */
    private static void askAll(AgentClient agent, String cluster, List<String> series, Long since) throws Exception {
        String query = since == null ? "" : "?since=" + since;
        for (String path : series) {
            agent.get(cluster + path + query).ok();
        }
    }

    /** The 1-, 5- and 15-minute load averages at the end of the watch: other work on the machine shows here. */
    private static String loadAverage() throws Exception {
        String[] load = Files.readString(Path.of("/proc/loadavg")).split(" ");
        return "load " + load[0] + " / " + load[1] + " / " + load[2];
    }
}
