package app.orvek.agent.topic;

/** One row of the topic list; also the answer of create, clone and rename. */
public record TopicSummary(String name, boolean internal, int partitionCount, int replicationFactor) {
}
