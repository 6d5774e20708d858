package app.orvek.agent.kafka;

import app.orvek.agent.error.AgentException;
import java.time.Duration;
import java.util.concurrent.ExecutionException;
import java.util.concurrent.Future;
import java.util.concurrent.TimeUnit;
import java.util.function.UnaryOperator;
import org.apache.kafka.clients.admin.AbstractOptions;

/**
 * The time one request may spend on a cluster. All cluster calls of a request share it, so a
 * request that makes several calls still answers within the bound.
 */
public final class Deadline {
    public static final Duration CLUSTER_CALL = Duration.ofSeconds(10);

    private final long endNanos;
    private final String bootstrapServers;
    private volatile UnaryOperator<AgentException> onRefusedLogin = UnaryOperator.identity();

    private Deadline(Duration budget, String bootstrapServers) {
        this.endNanos = System.nanoTime() + budget.toNanos();
        this.bootstrapServers = bootstrapServers;
    }

    /** A fresh deadline of {@link #CLUSTER_CALL} for calls to the given cluster. */
    public static Deadline forCluster(String bootstrapServers) {
        return new Deadline(CLUSTER_CALL, bootstrapServers);
    }

    /** Milliseconds left, at least 1 so that a client option never reads "no limit". */
    public int remainingMs() {
        long left = TimeUnit.NANOSECONDS.toMillis(endNanos - System.nanoTime());
        return (int) Math.max(1, Math.min(Integer.MAX_VALUE, left));
    }

    public boolean expired() {
        return System.nanoTime() - endNanos >= 0;
    }

    public Duration remaining() {
        return Duration.ofMillis(remainingMs());
    }

    /** Gives an Admin call the time left, so the client gives up on its own before we stop waiting. */
    public <O extends AbstractOptions<O>> O limit(O options) {
        return options.timeoutMs(remainingMs());
    }

    /**
     * Waits for the result of any cluster call (Admin, producer, client creation) within the time left;
     * any failure arrives translated. A future still running at the deadline is cancelled.
     */
    public <T> T await(Future<T> future) {
        try {
            // A little grace past the deadline lets the client report its own, more precise failure.
            return future.get(remainingMs() + 250L, TimeUnit.MILLISECONDS);
        } catch (java.util.concurrent.TimeoutException e) {
            future.cancel(true);
            throw KafkaFailures.timeout(bootstrapServers);
        } catch (ExecutionException e) {
            AgentException failure = KafkaFailures.translate(e.getCause(), bootstrapServers);
            throw KafkaFailures.isRefusedLogin(e.getCause()) ? onRefusedLogin.apply(failure) : failure;
        } catch (InterruptedException e) {
            throw KafkaFailures.translate(e, bootstrapServers);
        }
    }

    /**
     * Whoever made the client these calls run on learns of a refused login here, and may answer it
     * differently (e.g. saying when the next attempt will come).
     */
    public void onRefusedLogin(UnaryOperator<AgentException> handler) {
        onRefusedLogin = handler;
    }

    public String bootstrapServers() {
        return bootstrapServers;
    }
}
