package app.orvek.agent;

import app.orvek.harness.Sandbox;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.TimeUnit;
import java.util.stream.Collectors;
import java.util.stream.IntStream;

/**
 * The three-node sandbox cluster (scripts/sandbox/cluster.sh): started when a test needs it and is
 * not already running (then stopped when the tests end), nodes taken away and brought back, and
 * Kafka's own command-line tools run against it as an independent reference.
 */
public final class BrokerCluster {
    public static final int NODES = 3;
    private static final int FIRST_PORT = Sandbox.port("ORVEK_SANDBOX_CLUSTER_PORT", 9192);
    private static final Path SCRIPT = Sandbox.repoRoot().resolve("scripts/sandbox/cluster.sh");
    private static final Path LIBS = Sandbox.repoRoot().resolve("build/sandbox-cluster/libs");
    private static boolean ensured;

    private BrokerCluster() {
    }

    public static String bootstrap() {
        return IntStream.rangeClosed(1, NODES).mapToObj(n -> "127.0.0.1:" + (FIRST_PORT + n - 1))
                .collect(Collectors.joining(","));
    }

    /** Starts the cluster unless it runs already; one that this JVM started is stopped when it exits. */
    public static synchronized void ensureRunning() {
        if (ensured) {
            return;
        }
        if (script("status") != 0) {
            check(script("start"), "start");
            Runtime.getRuntime().addShutdownHook(new Thread(() -> script("stop")));
        }
        ensured = true;
    }

    public static void stopBroker(int node) {
        check(script("stop-broker", Integer.toString(node)), "stop-broker " + node);
    }

    public static void startBroker(int node) {
        check(script("start-broker", Integer.toString(node)), "start-broker " + node);
    }

    /** Runs one of Kafka's tools (a main class of the brokers' jars) and answers what it printed. */
    public static String tool(String mainClass, String... args) {
        List<String> command = new ArrayList<>(List.of(
                Path.of(System.getProperty("java.home"), "bin", "java").toString(), "-cp", LIBS + "/*", mainClass));
        command.addAll(List.of(args));
        try {
            Process process = new ProcessBuilder(command).redirectError(ProcessBuilder.Redirect.DISCARD).start();
            String out = new String(process.getInputStream().readAllBytes(), StandardCharsets.UTF_8);
            if (!process.waitFor(2, TimeUnit.MINUTES) || process.exitValue() != 0) {
                throw new AssertionError(mainClass + " failed: " + out);
            }
            return out;
        } catch (IOException e) {
            throw new AssertionError("could not run " + mainClass, e);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            throw new AssertionError(e);
        }
    }

    private static int script(String... args) {
        List<String> command = new ArrayList<>(List.of(SCRIPT.toString()));
        command.addAll(List.of(args));
        try {
            Process process = new ProcessBuilder(command).inheritIO().start();
            if (!process.waitFor(5, TimeUnit.MINUTES)) {
                process.destroyForcibly();
                return -1;
            }
            return process.exitValue();
        } catch (IOException e) {
            throw new AssertionError("could not run " + SCRIPT, e);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            throw new AssertionError(e);
        }
    }

    private static void check(int exit, String what) {
        if (exit != 0) {
            throw new AssertionError("cluster.sh " + what + " failed with exit code " + exit);
        }
    }
}
