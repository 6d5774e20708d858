package app.orvek.agent.search;

import app.orvek.agent.error.TooManyRequests;
import java.util.Set;
import java.util.concurrent.ConcurrentHashMap;
import java.util.concurrent.Semaphore;
import java.util.concurrent.atomic.AtomicBoolean;
import java.util.concurrent.atomic.AtomicInteger;

/**
 * The running searches, exports, imports and copies. Each holds up to {@link Scan#MAX_READERS}
 * consumers or a producer, and threads of its own, so at most {@link #MAX_JOBS} run at once (429
 * beyond). A job ends when a cluster it reads or writes changes its registration, or the agent stops.
 */
final class BulkJobs implements AutoCloseable {
    static final int MAX_JOBS = 4;

    private final Semaphore slots = new Semaphore(MAX_JOBS);
    private final Set<Slot> running = ConcurrentHashMap.newKeySet();
    private final AtomicInteger sequence = new AtomicInteger();
    private volatile boolean closed;

    /** A slot for one job, or a 429 when all are taken. */
    Slot acquire(String kind) {
        if (closed || !slots.tryAcquire()) {
            throw new TooManyRequests("At most " + MAX_JOBS + " searches, exports, imports and copies can run at once;"
                    + " stop one and try again");
        }
        Slot slot = new Slot(kind + "-" + sequence.incrementAndGet());
        running.add(slot);
        return slot;
    }

    /** Cancels the jobs that read or write a cluster whose registration changed or was deleted. */
    void endCluster(String clusterId) {
        running.stream().filter(slot -> slot.clusters.contains(clusterId)).forEach(Slot::cancel);
    }

    @Override
    public void close() {
        closed = true;
        running.forEach(Slot::cancel);
    }

    /** One running job: its name for thread names, the clusters it uses and how to cancel it. */
    final class Slot implements AutoCloseable {
        final String name;
        private final Set<String> clusters = ConcurrentHashMap.newKeySet();
        private final AtomicBoolean released = new AtomicBoolean();
        private volatile Runnable onCancel = () -> { };
        private volatile boolean cancelled;

        private Slot(String name) {
            this.name = name;
        }

        /** Ties the job to the clusters it uses; {@code cancel} stops it (called at once if already cancelled). */
        void watch(Set<String> clusterIds, Runnable cancel) {
            clusters.addAll(clusterIds);
            onCancel = cancel;
            if (cancelled) {
                cancel.run();
            }
        }

        boolean cancelled() {
            return cancelled;
        }

        private void cancel() {
            cancelled = true;
            onCancel.run();
        }

        @Override
        public void close() {
            if (released.compareAndSet(false, true)) {
                running.remove(this);
                slots.release();
            }
        }
    }
}
