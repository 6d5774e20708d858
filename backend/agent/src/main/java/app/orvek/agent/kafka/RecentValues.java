package app.orvek.agent.kafka;

import app.orvek.agent.error.AgentException;
import java.time.Duration;
import java.util.Map;
import java.util.concurrent.CompletableFuture;
import java.util.concurrent.CompletionException;
import java.util.concurrent.ConcurrentHashMap;
import java.util.function.Supplier;

/**
 * One value per cluster read from Kafka, reused for a few seconds. Requests that arrive while it
 * is being read wait for that one read instead of starting their own; a failed read is not kept.
 */
public final class RecentValues<T> {
    private record Entry<T>(CompletableFuture<T> value, long startedNanos) {
    }

    private final Duration freshFor;
    private final Map<String, Entry<T>> entries = new ConcurrentHashMap<>();

    public RecentValues(Duration freshFor) {
        this.freshFor = freshFor;
    }

    public T get(String clusterId, Supplier<T> read) {
        CompletableFuture<T> mine = new CompletableFuture<>();
        Entry<T> entry = entries.compute(clusterId,
                (id, current) -> current != null && usable(current) ? current : new Entry<>(mine, System.nanoTime()));
        if (entry.value() != mine) {
            return join(entry.value());
        }
        try {
            T value = read.get();
            mine.complete(value);
            return value;
        } catch (Throwable e) {
            // Whatever ends the read, the requests waiting for it must not wait forever.
            entries.remove(clusterId, entry);
            mine.completeExceptionally(e);
            throw e;
        }
    }

    /** Forgets the cluster's value, e.g. after its registration changed. */
    public void evict(String clusterId) {
        entries.remove(clusterId);
    }

    private boolean usable(Entry<T> entry) {
        if (entry.value().isCompletedExceptionally()) {
            return false;
        }
        return !entry.value().isDone() || System.nanoTime() - entry.startedNanos() < freshFor.toNanos();
    }

    /** Waits for a read that runs under its own request deadline, so the wait is bounded too; its failure passes as is. */
    public static <T> T join(CompletableFuture<T> value) {
        try {
            return value.join();
        } catch (CompletionException e) {
            if (e.getCause() instanceof AgentException agent) {
                throw agent;
            }
            throw e;
        }
    }
}
