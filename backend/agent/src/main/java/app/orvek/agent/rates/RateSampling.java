package app.orvek.agent.rates;

import java.time.Duration;

/**
 * How the rate sampler works: the tick, how much history each series keeps, when an unasked series
 * stops being sampled and how many series one agent watches at most.
 *
 * @param calls told of every Kafka call the sampler makes (tests count them)
 */
public record RateSampling(Duration period, Duration history, Duration idleAfter, int maxSeries, CallCounter calls) {
    public static final RateSampling DEFAULTS =
            new RateSampling(Duration.ofSeconds(5), Duration.ofMinutes(15), Duration.ofMinutes(2), 500, (cluster, call) -> { });

    /** Sees each Kafka call of the sampler, by cluster and call name (e.g. "listOffsets"). */
    @FunctionalInterface
    public interface CallCounter {
        void called(String clusterId, String call);
    }

    /** The same settings with another tick and idle time, for tests that cannot wait minutes. */
    public RateSampling faster(Duration newPeriod, Duration newIdleAfter, CallCounter counter) {
        return new RateSampling(newPeriod, history, newIdleAfter, maxSeries, counter);
    }

    /** Samples kept per series: the history divided into ticks. */
    int pointsKept() {
        return (int) Math.max(2, history.toMillis() / period.toMillis());
    }
}
