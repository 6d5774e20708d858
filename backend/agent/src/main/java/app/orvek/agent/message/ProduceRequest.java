package app.orvek.agent.message;

import java.util.List;

/** One record to write; {@code partition} null lets Kafka's partitioner choose. */
public record ProduceRequest(
        String key,
        PayloadEncoding keyEncoding,
        String value,
        PayloadEncoding valueEncoding,
        Integer partition,
        List<MessageHeader> headers) {
}
