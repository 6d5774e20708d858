package app.orvek.agent.message;

import app.orvek.agent.schema.SchemaReference;
import java.util.List;

/**
 * One record to write; {@code partition} null lets Kafka's partitioner choose. With a key or value
 * schema, that text is typed JSON to encode with the registered schema.
 */
public record ProduceRequest(
        String key,
        PayloadEncoding keyEncoding,
        String value,
        PayloadEncoding valueEncoding,
        Integer partition,
        List<MessageHeader> headers,
        SchemaReference keySchema,
        SchemaReference valueSchema) {
}
