package app.orvek.agent;

import app.orvek.agent.rates.RateSampling;
import app.orvek.agent.store.DataFolder;
import app.orvek.harness.AgentClient;
import java.nio.file.Files;
import java.nio.file.Path;
import java.time.Duration;
import java.util.Comparator;
import java.util.Set;
import java.util.stream.Stream;

/** An agent running in-process on a free port with a temporary data folder, and a JSON client for it. */
public final class TestAgent extends AgentClient implements AutoCloseable {
    public static final String DEV_ORIGIN = "http://localhost:4200";

    public final Path dataDir;
    private final boolean ownsDataDir;
    private Agent agent;

    private TestAgent(Agent agent, Path dataDir, boolean ownsDataDir) {
        super(agent.port());
        this.agent = agent;
        this.dataDir = dataDir;
        this.ownsDataDir = ownsDataDir;
    }

    private static TestAgent start(Path dataDir, boolean ownsDataDir, RateSampling sampling, Duration searchTimeLimit)
            throws Exception {
        return new TestAgent(Agent.start(new AgentSettings(0, dataDir, Set.of(DEV_ORIGIN), searchTimeLimit), sampling),
                dataDir, ownsDataDir);
    }

    public static TestAgent start() throws Exception {
        return start(RateSampling.DEFAULTS);
    }

    /** An agent whose rate sampler ticks on the given timings. */
    public static TestAgent start(RateSampling sampling) throws Exception {
        return start(Files.createTempDirectory("orvek-agent-test"), true, sampling, AgentSettings.DEFAULT_SEARCH_TIME_LIMIT);
    }

    /** An agent whose searches end with TIMEOUT after the given time. */
    public static TestAgent withSearchTimeLimit(Duration limit) throws Exception {
        return start(Files.createTempDirectory("orvek-agent-test"), true, RateSampling.DEFAULTS, limit);
    }

    /** A second agent on the same data folder, as after a restart; the folder stays with its first owner. */
    public static TestAgent startOn(Path dataDir) throws Exception {
        return start(dataDir, false, RateSampling.DEFAULTS, AgentSettings.DEFAULT_SEARCH_TIME_LIMIT);
    }

    /** The agent's SQLite file, for tests that prepare or inspect what it stored. */
    public Path database() {
        return dataDir.resolve(DataFolder.DATABASE_FILE);
    }

    public int port() {
        return port;
    }

    /** Stops the agent, keeping the data folder (for restart tests). */
    public void stop() throws Exception {
        if (agent != null) {
            agent.close();
            agent = null;
        }
    }

    @Override
    public void close() throws Exception {
        stop();
        if (ownsDataDir) {
            try (Stream<Path> files = Files.walk(dataDir)) {
                files.sorted(Comparator.reverseOrder()).forEach(p -> p.toFile().delete());
            }
        }
    }
}
