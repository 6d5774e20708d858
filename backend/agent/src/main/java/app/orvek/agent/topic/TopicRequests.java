package app.orvek.agent.topic;

import app.orvek.agent.api.ConfigUpdate;
import app.orvek.agent.error.BadRequest;
import java.util.List;
import java.util.Map;

/** Bodies of the topic endpoints; each refuses bad input as it is made, before any cluster is asked. */
final class TopicRequests {
    /** Per topic created or grown here: each partition costs file handles and memory on every broker. */
    static final int MAX_PARTITIONS = 10_000;
    /** Far above any real cluster's needs; the broker also refuses more replicas than it has brokers. */
    static final int MAX_REPLICATION_FACTOR = 32;

    private TopicRequests() {
    }

    record CreateTopicRequest(String name, Integer partitions, Integer replicationFactor, Map<String, String> configs) {
        CreateTopicRequest {
            TopicNames.requireLegal(name, "name");
            between(partitions, "partitions", MAX_PARTITIONS);
            between(replicationFactor, "replicationFactor", MAX_REPLICATION_FACTOR);
            configs = ConfigUpdate.values(configs, "configs");
        }
    }

    record PartitionsRequest(Integer totalCount) {
        PartitionsRequest {
            between(totalCount, "totalCount", MAX_PARTITIONS);
        }
    }

    record NewNameRequest(String newName) {
        NewNameRequest {
            TopicNames.requireLegal(newName, "newName");
        }
    }

    /** What a configuration update changed. */
    record TopicConfigResult(String name, Map<String, String> set, List<String> reset) {
    }

    private static void between(Integer value, String field, int max) {
        if (value == null) {
            throw new BadRequest(field + " is required");
        }
        if (value < 1 || value > max) {
            throw new BadRequest(field + " must be between 1 and " + max);
        }
    }
}
