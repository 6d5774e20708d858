package app.orvek.agent.topic;

import app.orvek.agent.error.NotFound;
import app.orvek.agent.kafka.Deadline;
import java.util.List;
import java.util.function.Supplier;
import org.apache.kafka.clients.admin.Admin;
import org.apache.kafka.clients.admin.Config;
import org.apache.kafka.clients.admin.ConfigEntry;
import org.apache.kafka.clients.admin.DescribeConfigsOptions;
import org.apache.kafka.clients.admin.DescribeTopicsOptions;
import org.apache.kafka.clients.admin.TopicDescription;
import org.apache.kafka.common.KafkaFuture;
import org.apache.kafka.common.config.ConfigResource;
import org.apache.kafka.common.config.TopicConfig;

/** Finds one topic by the name from a request path; a missing or impossible name is a 404. */
public final class TopicLookup {
    private TopicLookup() {
    }

    public static TopicDescription describe(Admin admin, String name, Deadline deadline) {
        return describeLater(admin, name, deadline).get();
    }

    /** Starts the describe, so that other calls can run meanwhile; the answer's get() fails as {@link #describe} does. */
    public static Supplier<TopicDescription> describeLater(Admin admin, String name, Deadline deadline) {
        if (!TopicNames.isLegal(name)) {
            throw TopicNames.notFound(name);
        }
        KafkaFuture<TopicDescription> described = admin.describeTopics(List.of(name),
                deadline.limit(new DescribeTopicsOptions())).topicNameValues().get(name);
        return () -> {
            try {
                return deadline.await(described);
            } catch (NotFound e) {
                throw TopicNames.notFound(name);
            }
        };
    }

    /** The largest record batch the topic accepts (its max.message.bytes, the broker's default unless overridden). */
    public static int maxMessageBytes(Admin admin, String name, Deadline deadline) {
        ConfigResource topic = new ConfigResource(ConfigResource.Type.TOPIC, name);
        Config config = deadline.await(admin.describeConfigs(List.of(topic), deadline.limit(new DescribeConfigsOptions()))
                .values().get(topic));
        ConfigEntry entry = config.get(TopicConfig.MAX_MESSAGE_BYTES_CONFIG);
        return entry == null || entry.value() == null ? Integer.MAX_VALUE : Integer.parseInt(entry.value());
    }

    /** The topic's replication factor as its first partition has it. */
    public static int replicationFactor(TopicDescription topic) {
        return topic.partitions().isEmpty() ? 0 : topic.partitions().get(0).replicas().size();
    }
}
