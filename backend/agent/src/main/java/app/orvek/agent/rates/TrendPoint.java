package app.orvek.agent.rates;

/** Lag at one tick's end, and the consumption and production rates over that tick (null at the first sample). */
public record TrendPoint(long time, long lag, Double consumptionRate, Double productionRate) {
}
