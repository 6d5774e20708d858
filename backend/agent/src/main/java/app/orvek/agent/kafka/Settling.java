package app.orvek.agent.kafka;

import app.orvek.agent.error.AgentException;
import java.time.Duration;
import java.util.function.BooleanSupplier;

/**
 * Brokers learn of a committed topic or configuration change a moment after the controller accepted it. Waiting
 * briefly until they show it means that a read right after a change already sees the change.
 * Not seeing it in time is no failure: the change itself has been made.
 */
public final class Settling {
    private static final Duration MAX_WAIT = Duration.ofSeconds(3);
    private static final Duration POLL = Duration.ofMillis(50);

    private Settling() {
    }

    public static void await(Deadline deadline, BooleanSupplier visible) {
        long end = System.nanoTime() + Math.min(MAX_WAIT.toNanos(), deadline.remaining().toNanos() / 2);
        try {
            while (!visible.getAsBoolean() && System.nanoTime() < end) {
                Thread.sleep(POLL.toMillis());
            }
        } catch (AgentException e) {
            // The check itself failed; the change stands.
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
    }
}
