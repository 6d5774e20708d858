package app.orvek.agent.message;

import app.orvek.agent.schema.RecordDecoder;
import app.orvek.agent.store.Registration;
import java.util.List;
import org.apache.kafka.common.TopicPartition;

/** What a live tail follows, checked to exist before its stream opens. */
record TailTarget(Registration registration, String topic, List<TopicPartition> partitions, RecordDecoder decoder) {
}
