package app.orvek.agent.rates;

import java.util.List;

/**
 * A group's lag on one topic (or, with a null topic, on all of them): its points, the current lag,
 * consumption and production rates (means of the last three ticks), where the lag is heading and
 * when it will be gone. Rates, trend and estimate are null until two samples exist.
 */
public record TopicTrend(String topic, long lag, Double consumptionRate, Double productionRate, LagTrend lagTrend,
                         CatchUp estimate, List<TrendPoint> points) {
}
