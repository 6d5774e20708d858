package app.orvek.agent.rates;

import app.orvek.agent.error.AgentException;

/**
 * What every watched series shares: when it was last asked for, when it was last sampled, and
 * whether its topic or group was found. Written by the sampler thread, read by requests; the
 * subclasses guard their history with the object's lock.
 */
abstract class Series {
    private volatile long lastAskedNanos = System.nanoTime();
    private volatile long lastSampleMs = -1;
    private volatile boolean missing;
    private volatile AgentException failure;

    void asked() {
        lastAskedNanos = System.nanoTime();
    }

    boolean idleLongerThan(long nanos) {
        return System.nanoTime() - lastAskedNanos > nanos;
    }

    boolean sampled() {
        return lastSampleMs >= 0;
    }

    long lastSampleMs() {
        return lastSampleMs;
    }

    /** The topic or group was not found at the last sample. */
    boolean missing() {
        return missing;
    }

    /** The last sampling failure, null once a sample succeeded again. */
    AgentException failure() {
        return failure;
    }

    void failed(AgentException e) {
        failure = e;
    }

    void notFound() {
        missing = true;
        failure = null;
        lastSampleMs = System.currentTimeMillis();
        forgetOffsets();
    }

    /** Called by a subclass once it recorded a sample taken at {@code timeMs}. */
    void sampledAt(long timeMs) {
        missing = false;
        failure = null;
        lastSampleMs = timeMs;
    }

    /** Drops the offsets the next rate would be measured from: what comes after a gap is a jump. */
    abstract void forgetOffsets();

    static double round(double rate) {
        return Math.round(rate * 100) / 100.0;
    }
}
