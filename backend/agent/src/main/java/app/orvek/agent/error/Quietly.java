package app.orvek.agent.error;

import org.slf4j.Logger;
import org.slf4j.LoggerFactory;

/** Closing that must not fail its caller: the resource is being let go and nobody waits on the outcome. */
public final class Quietly {
    private static final Logger LOG = LoggerFactory.getLogger(Quietly.class);

    private Quietly() {
    }

    /** Closes the resource; a failure is only logged, naming {@code what} was closed. */
    public static void close(AutoCloseable resource, String what) {
        try {
            resource.close();
        } catch (Exception e) {
            if (e instanceof InterruptedException) {
                Thread.currentThread().interrupt();
            }
            LOG.warn("Closing {} failed: {}", what, e.toString());
        }
    }
}
