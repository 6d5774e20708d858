package app.orvek.agent.topic;

import app.orvek.agent.error.NotFound;
import app.orvek.agent.kafka.Deadline;
import java.util.List;
import org.apache.kafka.clients.admin.Admin;
import org.apache.kafka.clients.admin.DescribeTopicsOptions;
import org.apache.kafka.clients.admin.TopicDescription;

/** Finds one topic by the name from a request path; a missing or impossible name is a 404. */
public final class TopicLookup {
    private TopicLookup() {
    }

    public static TopicDescription describe(Admin admin, String name, Deadline deadline) {
        if (!TopicNames.isLegal(name)) {
            throw TopicNames.notFound(name);
        }
        try {
            return deadline.await(admin.describeTopics(List.of(name), deadline.limit(new DescribeTopicsOptions()))
                    .topicNameValues().get(name));
        } catch (NotFound e) {
            throw TopicNames.notFound(name);
        }
    }

    /** The topic's replication factor as its first partition has it. */
    public static int replicationFactor(TopicDescription topic) {
        return topic.partitions().isEmpty() ? 0 : topic.partitions().get(0).replicas().size();
    }
}
