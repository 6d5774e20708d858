package app.orvek.agent;

import org.slf4j.Logger;
import org.slf4j.LoggerFactory;

/** Starts the agent with the settings of its environment and stops it cleanly on exit. */
public final class Main {
    private Main() {
    }

    public static void main(String[] args) {
        AgentSettings settings;
        Agent agent;
        try {
            settings = AgentSettings.fromEnvironment(System.getenv());
            agent = Agent.start(settings);
        } catch (Exception e) {
            log().error("The agent could not start: {}", e.getMessage(), e);
            System.exit(1);
            return;
        }
        log().info("Orvek agent listening on http://127.0.0.1:{} (data in {})", agent.port(), settings.dataDir());
        // The heap is the process's, so it is watched here rather than by each agent a test starts in one process.
        new IdleHeap(IdleHeap.CHECK_EVERY).start();
        Runtime.getRuntime().addShutdownHook(new Thread(() -> {
            try {
                agent.close();
            } catch (Exception e) {
                log().warn("Shutdown was not clean: {}", e.getMessage());
            }
        }, "orvek-shutdown"));
    }

    /** Not a constant: the logging set-up then runs on the thread that first logs, beside the server's start. */
    private static Logger log() {
        return LoggerFactory.getLogger(Main.class);
    }
}
