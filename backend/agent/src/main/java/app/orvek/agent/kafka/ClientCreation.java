package app.orvek.agent.kafka;

import app.orvek.agent.error.AgentException;
import app.orvek.agent.error.ClusterTimeout;
import app.orvek.agent.error.Quietly;
import java.util.concurrent.CompletableFuture;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.function.Supplier;

/**
 * Creates Kafka clients within a deadline. A client's constructor can block: a SASL/OAuth login
 * fetches its token right there, from an endpoint that may hang. The construction runs on a helper
 * thread; a client that arrives after its caller gave up is closed at once.
 */
public final class ClientCreation {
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
            // A copy is awaited: cancelling it at the deadline leaves the creation to finish, so its client can be closed.
            return deadline.await(creation.copy());
        } catch (ClusterTimeout e) {
            closeWhenCreated(creation);
            throw KafkaFailures.connectTimeout(deadline.bootstrapServers());
        } catch (AgentException e) {
            closeWhenCreated(creation);
            throw e;
        }
    }

    private static <T extends AutoCloseable> void closeWhenCreated(CompletableFuture<T> creation) {
        creation.thenAccept(client -> Quietly.close(client, "a late Kafka client"));
    }
}
