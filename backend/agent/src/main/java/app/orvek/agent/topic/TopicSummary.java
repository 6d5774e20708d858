package app.orvek.agent.topic;

import org.apache.kafka.clients.admin.TopicDescription;

/**
 * One row of the topic list; also the answer of create, clone and rename. The list flags a topic
 * with partitions short of in-sync replicas or without a leader.
 */
public record TopicSummary(String name, boolean internal, int partitionCount, int replicationFactor,
                           int underReplicatedPartitions, int offlinePartitions) {

    /** The answer of a change, which says nothing about the partitions' replicas. */
    public TopicSummary(String name, boolean internal, int partitionCount, int replicationFactor) {
        this(name, internal, partitionCount, replicationFactor, 0, 0);
    }

    static TopicSummary of(TopicDescription topic) {
        int underReplicated = 0;
        int offline = 0;
        for (var p : topic.partitions()) {
            if (p.isr().size() < p.replicas().size()) {
                underReplicated++;
            }
            if (p.leader() == null || p.leader().isEmpty()) {
                offline++;
            }
        }
        return new TopicSummary(topic.name(), topic.isInternal(), topic.partitions().size(),
                TopicLookup.replicationFactor(topic), underReplicated, offline);
    }
}
