package app.orvek.faults;

import java.util.concurrent.Callable;

/** Polls a condition that the agent reaches on its own time (closing readers, ending threads). */
final class Eventually {
    private Eventually() {
    }

    /** True as soon as the condition holds; false if it still does not after {@code timeoutMs}. */
    static boolean holds(long timeoutMs, Callable<Boolean> condition) throws Exception {
        long end = System.currentTimeMillis() + timeoutMs;
        do {
            if (condition.call()) {
                return true;
            }
            Thread.sleep(250);
        } while (System.currentTimeMillis() < end);
        return condition.call();
    }
}
