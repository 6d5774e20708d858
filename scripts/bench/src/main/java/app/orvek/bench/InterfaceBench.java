package app.orvek.bench;

import app.orvek.harness.AgentClient;
import com.fasterxml.jackson.databind.JsonNode;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.concurrent.TimeUnit;

/** The interface's build size and its first render of the cluster list in headless Chromium (interface.mjs). */
final class InterfaceBench {
    private static final int RUNS = 5;
    private static final String SIZE = "7. Interface build size";
    private static final String SIZE_GOAL = "≤ 380 KB Brotli";
    private static final String RENDER = "7. Interface first render of the cluster list";
    private static final String RENDER_GOAL = "≤ 300 ms";

    static void run(Path root, Path stagedJar, String bootstrap, Figures figures) throws Exception {
        if (!Files.exists(root.resolve("interface/dist/orvek/browser/index.html"))) {
            figures.missing(SIZE, SIZE_GOAL, "no production build in interface/dist");
            figures.missing(RENDER, RENDER_GOAL, "no production build in interface/dist");
            return;
        }
        ProcessBuilder builder = new ProcessBuilder("node", root.resolve("scripts/bench/interface.mjs").toString(),
                root.toString(), bootstrap, Integer.toString(RUNS))
                .redirectError(ProcessBuilder.Redirect.INHERIT);
        builder.environment().putAll(Map.of("ORVEK_AGENT_JAR", stagedJar.toString()));
        Process process = builder.start();
        String out = new String(process.getInputStream().readAllBytes());
        if (!process.waitFor(10, TimeUnit.MINUTES) || process.exitValue() != 0) {
            throw new IllegalStateException("interface.mjs failed: " + out);
        }
        JsonNode result = AgentClient.JSON.readTree(out.lines().reduce((a, b) -> b).orElseThrow());
        figures.add(SIZE, String.format("%,d KB raw · %,d KB Brotli",
                result.get("raw").asLong() / 1024, result.get("brotli").asLong() / 1024), SIZE_GOAL,
                "all files of the build, every script's fonts included");
        List<Double> millis = new ArrayList<>();
        result.get("renderMs").forEach(ms -> millis.add(ms.asDouble()));
        Stats stats = Stats.of(millis);
        figures.add(RENDER, "median " + Stats.ms(stats.p50()), RENDER_GOAL,
                RUNS + " cold page loads, headless Chromium");
    }
}
