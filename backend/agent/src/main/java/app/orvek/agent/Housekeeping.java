package app.orvek.agent;

import java.time.Duration;
import java.util.concurrent.Executors;
import java.util.concurrent.ScheduledExecutorService;
import java.util.concurrent.ScheduledFuture;
import java.util.concurrent.TimeUnit;
import org.slf4j.Logger;
import org.slf4j.LoggerFactory;

/**
 * The agent's one thread for short timed chores: expiries, sweeps of idle things, the idle-heap check.
 * Work that waits on a broker has threads of its own, so a chore is never held up behind it.
 */
public final class Housekeeping {
    private static final Logger LOG = LoggerFactory.getLogger(Housekeeping.class);
    private static final ScheduledExecutorService THREAD = Executors.newSingleThreadScheduledExecutor(r -> {
        Thread t = new Thread(r, "orvek-housekeeping");
        t.setDaemon(true);
        return t;
    });

    private Housekeeping() {
    }

    /** Runs the chore once after the delay; cancel the answer to drop it. */
    public static ScheduledFuture<?> after(Duration delay, Runnable chore) {
        return THREAD.schedule(guarded(chore), delay.toMillis(), TimeUnit.MILLISECONDS);
    }

    /** Runs the chore every period, the first time one period from now; cancel the answer to stop it. */
    public static ScheduledFuture<?> every(Duration period, Runnable chore) {
        long millis = Math.max(1, period.toMillis());
        return THREAD.scheduleWithFixedDelay(guarded(chore), millis, millis, TimeUnit.MILLISECONDS);
    }

    // A chore that throws would otherwise never run again, and silently.
    private static Runnable guarded(Runnable chore) {
        return () -> {
            try {
                chore.run();
            } catch (RuntimeException e) {
                LOG.warn("A housekeeping chore failed", e);
            }
        };
    }
}
