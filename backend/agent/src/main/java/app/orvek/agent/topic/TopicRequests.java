package app.orvek.agent.topic;

import java.util.List;
import java.util.Map;

/** Bodies of the topic endpoints. */
final class TopicRequests {
    private TopicRequests() {
    }

    record CreateTopicRequest(String name, Integer partitions, Integer replicationFactor, Map<String, String> configs) {
    }

    record PartitionsRequest(Integer totalCount) {
    }

    record NewNameRequest(String newName) {
    }

    /** What a configuration update changed. */
    record TopicConfigResult(String name, Map<String, String> set, List<String> reset) {
    }
}
