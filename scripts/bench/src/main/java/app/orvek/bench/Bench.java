package app.orvek.bench;

import app.orvek.harness.AgentClient;
import app.orvek.harness.AgentProcess;
import app.orvek.harness.ProcessProbe;

import java.nio.file.Files;
import java.nio.file.Path;
import java.time.Duration;
import java.time.Instant;
import java.time.temporal.ChronoUnit;
import java.util.LinkedHashMap;
import java.util.Map;
import java.util.Set;
import java.util.function.Predicate;

/**
 * Runs every figure in one go: builds the bench broker's data if it is missing, times the staged
 * agent, then the API calls against the bench broker, and writes the run to docs/benchmarks.md.
 * Arguments: the repository root, the bench broker's bootstrap address and, to run only some
 * figures, their numbers comma-separated (the other rows of the document are kept).
 */
public final class Bench {
    private static final long IDLE_MS = 60_000;

    private Bench() {
    }

    public static void main(String[] args) throws Exception {
        Path root = Path.of(args[0]).toAbsolutePath();
        String bootstrap = args[1];
        Path bundle = root.resolve("build/orvek/agent");
        Path work = Files.createDirectories(root.resolve("build/bench/run"));
        String machine = Machine.describe(bundle.resolve("runtime/release"));
        System.out.println("machine: " + machine);

        Set<String> only = args.length > 2 ? Set.of(args[2].split(",")) : null;
        Predicate<String> runs = figure -> only == null || only.contains(figure);
        BenchData data = new BenchData(bootstrap);
        data.ensure();
        new GroupData(data).ensure();
        Figures figures = new Figures();
        if (runs.test("1")) {
            AgentStartBench.run(AgentStartBench.copies(bundle), work.resolve("start-data"), figures);
        }

        try (AgentProcess agent = AgentProcess.spawn(stagedJava(bundle), stagedJar(bundle), work.resolve("agent-data"), "")) {
            agent.awaitHealthy(Duration.ofSeconds(60));
            Thread.sleep(2_000);
            if (runs.test("6")) {
                figures.add("6. Agent resident memory, idle", String.format("%.0f MB", new ProcessProbe(agent.pid()).residentMb()), "≤ 150 MB", "");
            }
            String clusterId = register(agent.client, bootstrap);
            Path libs = root.resolve("scripts/bench/build/libs");
            if (runs.test("3")) {
                TopicListBench.run(agent.client, clusterId, figures);
            }
            if (runs.test("9")) {
                HealthBench.run(agent.client, clusterId, figures);
            }
            if (runs.test("8")) {
                GroupBench.run(agent.client, clusterId, bootstrap, libs, figures);
            }
            if (runs.test("4")) {
                BrowseBench.run(agent.client, clusterId, bootstrap, libs, figures);
            }
            if (runs.test("5")) {
                TailBench.run(agent, clusterId, data, figures);
            }
            if (runs.test("10")) {
                SearchBench.run(agent, clusterId, bootstrap, work, figures);
            }
            if (runs.test("12")) {
                SchemaBrowseBench.run(agent.client, bootstrap, figures);
            }
            if (runs.test("6")) {
                ProcessProbe probe = new ProcessProbe(agent.pid());
                String afterRuns = String.format("%.0f MB", probe.residentMb());
                // Left alone, with nothing forcing a collection: what the runtime gives back by itself.
                Thread.sleep(IDLE_MS);
                String idle = String.format("%.0f MB", probe.residentMb());
                String heap = String.format("heap after GC %.0f MB (read after both)", agent.heapAfterGcMb());
                figures.add("6. Agent resident memory, after the runs", afterRuns, "≤ 256 MB", heap);
                figures.add("6. Agent resident memory, after a minute idle", idle, "≤ 150 MB", "60 s after the runs, no request");
            }
        }
        if (runs.test("11")) {
            RatesBench.run(bundle, work.resolve("rates-data"), bootstrap, figures);
        }
        if (runs.test("7")) {
            InterfaceBench.run(root, stagedJar(bundle), bootstrap, figures);
        }
        if (runs.test("2")) {
            AppStartBench.run(root, bundle, bootstrap, work, figures);
        }
        figures.writeMarkdown(root.resolve("docs/benchmarks.md"), machine, Instant.now().truncatedTo(ChronoUnit.SECONDS).toString(), only);
    }

    /** The staged runtime's java, as the host runs it. */
    static Path stagedJava(Path bundle) {
        return bundle.resolve("runtime/bin/java");
    }

    static Path stagedJar(Path bundle) {
        return bundle.resolve("orvek-agent.jar");
    }

    /** Registers the bench broker, or finds it when an earlier run left its registration. */
    static String register(AgentClient agent, String bootstrap) throws Exception {
        var found = agent.get("/api/v1/clusters?page=0&size=100").ok().json().get("content");
        for (var cluster : found) {
            if (cluster.get("bootstrapServers").asText().equals(bootstrap)) {
                return cluster.get("id").asText();
            }
        }
        Map<String, Object> request = new LinkedHashMap<>();
        request.put("name", "Bench broker");
        request.put("bootstrapServers", bootstrap);
        request.put("color", "");
        request.put("securityProtocol", "PLAINTEXT");
        return agent.post("/api/v1/clusters", request).ok().json().get("id").asText();
    }
}
