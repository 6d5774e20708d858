package app.orvek.agent.rates;

/**
 * A topic's produce rate over one tick, in records per second, at the tick's end (epoch milliseconds).
 * {@code perPartition} is null for topics of more than {@link TopicSeries#PARTITION_DETAIL_LIMIT} partitions.
 */
public record RatePoint(long time, double total, float[] perPartition) {
}
