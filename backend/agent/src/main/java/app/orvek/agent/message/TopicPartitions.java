package app.orvek.agent.message;

import app.orvek.agent.error.BadRequest;
import app.orvek.agent.error.NotFound;
import java.util.List;
import org.apache.kafka.clients.admin.TopicDescription;
import org.apache.kafka.common.TopicPartition;

/** The partitions a request names: the one given, or all of the topic. */
public final class TopicPartitions {
    private TopicPartitions() {
    }

    public static List<TopicPartition> chosen(TopicDescription topic, Integer partition) {
        if (partition == null) {
            return topic.partitions().stream().map(p -> new TopicPartition(topic.name(), p.partition())).toList();
        }
        if (partition < 0) {
            throw new BadRequest("partition must be 0 or more");
        }
        if (partition >= topic.partitions().size()) {
            throw new NotFound("Partition " + partition + " of topic " + topic.name() + " not found (the topic has "
                    + topic.partitions().size() + ")");
        }
        return List.of(new TopicPartition(topic.name(), partition));
    }

    /** The partitions a request names among those of a topic known so far; empty when they do not include it. */
    static List<TopicPartition> among(List<TopicPartition> known, Integer partition) {
        if (partition == null) {
            return known;
        }
        return known.stream().filter(p -> p.partition() == partition).toList();
    }
}
