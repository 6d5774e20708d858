package app.orvek.harness;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Comparator;
import java.util.stream.Stream;
import org.junit.jupiter.api.extension.AfterAllCallback;
import org.junit.jupiter.api.extension.BeforeAllCallback;
import org.junit.jupiter.api.extension.ExtensionContext;

/** The real agent jar on a data folder of its own for one test class: {@code @RegisterExtension static RunningAgent agent}. */
public final class RunningAgent implements BeforeAllCallback, AfterAllCallback {
    private Path dataDir;
    private AgentProcess process;

    @Override
    public void beforeAll(ExtensionContext context) throws Exception {
        dataDir = Files.createTempDirectory("orvek-faults-agent");
        process = AgentProcess.start(dataDir);
    }

    @Override
    public void afterAll(ExtensionContext context) throws Exception {
        try {
            if (process != null) {
                process.close();
            }
        } finally {
            try (Stream<Path> files = Files.walk(dataDir)) {
                files.sorted(Comparator.reverseOrder()).forEach(p -> p.toFile().delete());
            }
        }
    }

    public AgentProcess process() {
        return process;
    }

    public int port() {
        return process.client.port;
    }
}
