package app.orvek.agent.cluster;

/** Outcome of a connection test; a failure to connect is an ordinary answer with {@code success} false. */
public record ConnectionTestResult(
        boolean success,
        String message,
        String kafkaClusterId,
        Integer brokerCount,
        long durationMs) {
}
