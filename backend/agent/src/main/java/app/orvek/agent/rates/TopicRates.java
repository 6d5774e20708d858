package app.orvek.agent.rates;

import java.util.List;

/**
 * A topic's produce rate: the points of the last 15 minutes (after {@code since} when asked) and the
 * current rate, the mean of the last three points (null until two samples exist). A failed sample
 * leaves the history as it was and says why in {@code samplingError}.
 */
public record TopicRates(String topic, long intervalMs, int partitions, Double currentRate, String samplingError,
                         List<RatePoint> points) {
}
