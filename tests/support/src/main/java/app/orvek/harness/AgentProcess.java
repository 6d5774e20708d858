package app.orvek.harness;

import java.io.IOException;
import java.net.ServerSocket;
import java.nio.file.Files;
import java.nio.file.Path;
import java.time.Duration;
import java.util.List;
import java.util.concurrent.TimeUnit;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/** The real agent jar run as a child process on a free port, with its output kept in a log file. */
public final class AgentProcess implements AutoCloseable {
    /** The Java running the caller, which the tests start the agent jar with. */
    public static final Path JAVA = Path.of(System.getProperty("java.home"), "bin", "java");
    private static final Pattern HEAP_USED = Pattern.compile("used (\\d+)K");

    private final Process process;
    private final long spawnedNanos;
    private final Path log;
    public final AgentClient client;

    private AgentProcess(Process process, long spawnedNanos, int port, Path log) {
        this.process = process;
        this.spawnedNanos = spawnedNanos;
        this.log = log;
        this.client = new AgentClient(port);
    }

    /**
     * Starts {@code java -jar jar} with the agent's settings in its environment; does not wait.
     * {@code allowedOrigins} may be empty.
     */
    public static AgentProcess spawn(Path java, Path jar, Path dataDir, String allowedOrigins) throws IOException {
        Files.createDirectories(dataDir);
        int port = freePort();
        Path log = dataDir.resolve("agent-" + port + ".log");
        ProcessBuilder builder = new ProcessBuilder(java.toString(), "-jar", jar.toString())
                // In the jar's folder, as the host starts it: a staged runtime's class-data archive names the jar from there.
                .directory(jar.toAbsolutePath().getParent().toFile())
                .redirectErrorStream(true)
                .redirectOutput(log.toFile());
        builder.environment().put("ORVEK_AGENT_PORT", Integer.toString(port));
        builder.environment().put("ORVEK_AGENT_DATA_DIR", dataDir.toString());
        builder.environment().put("ORVEK_AGENT_ALLOWED_ORIGINS", allowedOrigins);
        // The malloc settings the host starts the agent with (agent_constants.h), so the bench measures its memory.
        builder.environment().put("MALLOC_ARENA_MAX", "2");
        builder.environment().put("MALLOC_MMAP_THRESHOLD_", "131072");
        long spawned = System.nanoTime();
        Process process = builder.start();
        // A test run that dies half-way must not leave agents behind on a shared machine.
        Runtime.getRuntime().addShutdownHook(new Thread(process::destroyForcibly));
        return new AgentProcess(process, spawned, port, log);
    }

    /** Starts the built agent jar on a data folder of its own and waits until it answers. */
    public static AgentProcess start(Path dataDir) throws Exception {
        AgentProcess agent = spawn(Sandbox.agentJava(), Sandbox.agentJar(), dataDir, "");
        agent.awaitHealthy(Duration.ofSeconds(60));
        return agent;
    }

    /** Polls the health endpoint until its first 2xx; answers the milliseconds since the spawn. */
    public double awaitHealthy(Duration timeout) throws Exception {
        long end = System.nanoTime() + timeout.toNanos();
        while (System.nanoTime() < end) {
            if (!process.isAlive()) {
                throw new IllegalStateException("the agent exited with " + process.exitValue() + ":\n" + log());
            }
            if (client.healthy()) {
                return (System.nanoTime() - spawnedNanos) / 1e6;
            }
            Thread.sleep(2);
        }
        throw new IllegalStateException("the agent did not answer its health check within " + timeout + ":\n" + log());
    }

    /** Waits for the agent to end on its own; answers its exit code, or fails if it is still running. */
    public int awaitExit(Duration timeout) throws Exception {
        if (!process.waitFor(timeout.toMillis(), TimeUnit.MILLISECONDS)) {
            throw new IllegalStateException("the agent still runs after " + timeout + ":\n" + log());
        }
        return process.exitValue();
    }

    public long pid() {
        return process.pid();
    }

    public boolean isAlive() {
        return process.isAlive();
    }

    /** What the agent has written so far. */
    public String log() throws IOException {
        return Files.exists(log) ? Files.readString(log) : "";
    }

    /** Heap in use after a full collection, in MiB, read with the JDK's jcmd. */
    public double heapAfterGcMb() throws Exception {
        jcmd("GC.run");
        Matcher m = HEAP_USED.matcher(jcmd("GC.heap_info"));
        if (!m.find()) {
            throw new IOException("jcmd printed no heap figure");
        }
        return Long.parseLong(m.group(1)) / 1024.0;
    }

    private String jcmd(String command) throws Exception {
        Path jcmd = Path.of(System.getProperty("java.home"), "bin", "jcmd");
        Process p = new ProcessBuilder(List.of(jcmd.toString(), Long.toString(pid()), command)).redirectErrorStream(true).start();
        String out = new String(p.getInputStream().readAllBytes());
        if (!p.waitFor(30, TimeUnit.SECONDS) || p.exitValue() != 0) {
            throw new IOException("jcmd " + command + " failed: " + out);
        }
        return out;
    }

    /** Ends the agent with SIGKILL, as a crash or a host ended by force would, and waits for it. */
    public void kill() throws InterruptedException {
        process.destroyForcibly().waitFor();
    }

    public static int freePort() throws IOException {
        try (ServerSocket socket = new ServerSocket(0)) {
            return socket.getLocalPort();
        }
    }

    @Override
    public void close() throws InterruptedException {
        process.destroy();
        if (!process.waitFor(10, TimeUnit.SECONDS)) {
            kill();
        }
    }
}
