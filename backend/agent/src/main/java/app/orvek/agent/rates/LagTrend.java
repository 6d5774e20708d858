package app.orvek.agent.rates;

/** Which way a lag is heading over the last few ticks. */
public enum LagTrend {
    GROWING, SHRINKING, STEADY;

    /** Changes slower than this many records per second read as steady. */
    private static final double STEADY_BELOW = 1.0;

    static LagTrend of(TrendPoint from, TrendPoint to) {
        double seconds = (to.time() - from.time()) / 1000.0;
        if (seconds <= 0) {
            return STEADY;
        }
        double slope = (to.lag() - from.lag()) / seconds;
        return slope >= STEADY_BELOW ? GROWING : slope <= -STEADY_BELOW ? SHRINKING : STEADY;
    }
}
