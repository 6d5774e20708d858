package app.orvek.agent.message;

/** Where a produced record was written, and the time the cluster gave it. */
public record ProduceResult(int partition, long offset, long timestamp) {
}
