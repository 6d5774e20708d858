package app.orvek.agent.kafka;

import app.orvek.agent.error.AgentException;
import app.orvek.agent.error.ClusterTimeout;
import app.orvek.agent.error.ClusterUnreachable;
import java.util.concurrent.CompletableFuture;
import java.util.concurrent.CompletionException;
import java.util.concurrent.ExecutionException;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.TimeoutException;
import java.util.function.Supplier;
import org.slf4j.Logger;
import org.slf4j.LoggerFactory;

/**
 * Creates Kafka clients within a deadline. A client's constructor can block: a SASL/OAuth login
 * fetches its token right there, from an endpoint that may hang. The construction runs on a helper
 * thread; a client that arrives after its caller gave up is closed at once.
 */
public final class ClientCreation {
    private static final Logger LOG = LoggerFactory.getLogger(ClientCreation.class);

    private static final ExecutorService CREATORS = Executors.newCachedThreadPool(r -> {
        Thread t = new Thread(r, "orvek-client-creation");
        t.setDaemon(true);
        return t;
    });

    private ClientCreation() {
    }

    public static <T extends AutoCloseable> T create(Supplier<T> constructor, Deadline deadline) {
        CompletableFuture<T> creation = CompletableFuture.supplyAsync(constructor, CREATORS);
        try {
            return creation.get(deadline.remainingMs(), TimeUnit.MILLISECONDS);
        } catch (TimeoutException e) {
            creation.thenAccept(ClientCreation::closeQuietly);
            throw new ClusterTimeout("Connecting to " + deadline.bootstrapServers() + " did not finish within "
                    + Deadline.CLUSTER_CALL.toSeconds() + " s (login or token endpoint not answering)");
        } catch (ExecutionException e) {
            Throwable cause = e.getCause() instanceof CompletionException && e.getCause().getCause() != null
                    ? e.getCause().getCause() : e.getCause();
            if (cause instanceof AgentException agent) {
                throw agent;
            }
            throw new ClusterUnreachable("Cannot connect to " + deadline.bootstrapServers() + ": "
                    + KafkaFailures.rootMessage(cause), cause);
        } catch (InterruptedException e) {
            creation.thenAccept(ClientCreation::closeQuietly);
            throw KafkaFailures.translate(e, deadline.bootstrapServers());
        }
    }

    private static void closeQuietly(AutoCloseable client) {
        try {
            client.close();
        } catch (Exception e) {
            LOG.warn("Closing a late Kafka client failed: {}", e.toString());
        }
    }
}
