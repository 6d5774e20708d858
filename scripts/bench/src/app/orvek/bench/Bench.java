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

/**
 * Runs every figure in one go: builds the bench broker's data if it is missing, times the staged
 * agent, then the API calls against the bench broker, and writes the run to docs/benchmarks.md.
 * Arguments: the repository root and the bench broker's bootstrap address.
 */
public final class Bench {
    private Bench() {
    }

    public static void main(String[] args) throws Exception {
        Path root = Path.of(args[0]).toAbsolutePath();
        String bootstrap = args[1];
        Path bundle = root.resolve("build/orvek/agent");
        Path work = Files.createDirectories(root.resolve("build/bench/run"));
        String machine = Machine.describe();
        System.out.println("machine: " + machine);
        if (args.length > 2 && args[2].equals("search")) {
            searchOnly(root, bootstrap, work);
            return;
        }

        BenchData data = new BenchData(bootstrap);
        data.ensure();
        Figures figures = new Figures();
        AgentStartBench.run(bundle, work.resolve("start-data"), figures);

        try (AgentProcess agent = AgentProcess.spawn(stagedJava(bundle), stagedJar(bundle), work.resolve("agent-data"), "")) {
            agent.awaitHealthy(Duration.ofSeconds(60));
            Thread.sleep(2_000);
            figures.add("6. Agent resident memory, idle", String.format("%.0f MB", new ProcessProbe(agent.pid()).residentMb()), "≤ 150 MB", "");
            String clusterId = register(agent.client, bootstrap);
            TopicListBench.run(agent.client, clusterId, figures);
            BrowseBench.run(agent.client, clusterId, bootstrap, root.resolve("build/bench/libs"), figures);
            TailBench.run(agent, clusterId, data, figures);
            SearchBench.run(agent, clusterId, bootstrap, work, figures);
            figures.add("6. Agent resident memory, after the runs", String.format("%.0f MB", new ProcessProbe(agent.pid()).residentMb()),
                    "", String.format("heap after GC %.0f MB", agent.heapAfterGcMb()));
        }
        InterfaceBench.run(root, stagedJar(bundle), bootstrap, figures);
        AppStartBench.run(root, bundle, bootstrap, work, figures);
        figures.writeMarkdown(root.resolve("docs/benchmarks.md"), machine, Instant.now().truncatedTo(ChronoUnit.SECONDS).toString());
    }

    /**
     * The search and export figures alone, printed but not written to the document (whose table
     * holds a whole run): the development jar on this machine's java, for working on that part.
     */
    private static void searchOnly(Path root, String bootstrap, Path work) throws Exception {
        new BenchData(bootstrap).ensureRecords();
        Path jar = root.resolve("backend/agent/build/libs/orvek-agent.jar");
        Path java = Path.of(System.getProperty("java.home"), "bin", "java");
        try (AgentProcess agent = AgentProcess.spawn(java, jar, work.resolve("agent-data"), "")) {
            agent.awaitHealthy(Duration.ofSeconds(60));
            SearchBench.run(agent, register(agent.client, bootstrap), bootstrap, work, new Figures());
        }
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
