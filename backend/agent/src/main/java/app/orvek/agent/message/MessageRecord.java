package app.orvek.agent.message;

import app.orvek.agent.schema.RecordDecoder;
import app.orvek.agent.schema.SchemaDecoding;
import app.orvek.agent.schema.SchemaFormat;
import com.fasterxml.jackson.annotation.JsonProperty;
import java.util.ArrayList;
import java.util.List;
import org.apache.kafka.clients.consumer.ConsumerRecord;
import org.apache.kafka.common.header.Header;

/**
 * One Kafka record as the agent delivers it. Keys above {@link #KEY_CUTOFF_BYTES} and values above
 * {@link #VALUE_CUTOFF_BYTES} are cut and flagged; the serialised sizes stay the true sizes. Keys and
 * values framed for the cluster's schema registry also carry their decoding; the raw bytes stay as well.
 */
public record MessageRecord(
        int partition,
        long offset,
        long timestamp,
        String key,
        PayloadEncoding keyEncoding,
        String value,
        PayloadEncoding valueEncoding,
        List<MessageHeader> headers,
        int serializedKeySize,
        int serializedValueSize,
        boolean keyTruncated,
        boolean valueTruncated,
        SchemaDecoding keySchema,
        SchemaDecoding valueSchema) {

    public static final int KEY_CUTOFF_BYTES = 4 * 1024;
    public static final int VALUE_CUTOFF_BYTES = 64 * 1024;

    @JsonProperty("keyFormat")
    public SchemaFormat keyFormat() {
        return keySchema == null ? null : keySchema.format();
    }

    @JsonProperty("valueFormat")
    public SchemaFormat valueFormat() {
        return valueSchema == null ? null : valueSchema.format();
    }

    public static MessageRecord of(ConsumerRecord<byte[], byte[]> record, RecordDecoder decoder) {
        EncodedPayload key = PayloadCodec.encode(record.key(), KEY_CUTOFF_BYTES);
        EncodedPayload value = PayloadCodec.encode(record.value(), VALUE_CUTOFF_BYTES);
        List<MessageHeader> headers = new ArrayList<>();
        for (Header header : record.headers()) {
            // Header values are small by nature and have no flag to say they were cut: sent whole.
            EncodedPayload headerValue = PayloadCodec.encode(header.value(), Integer.MAX_VALUE);
            headers.add(new MessageHeader(header.key(), headerValue.text(), headerValue.encoding()));
        }
        return new MessageRecord(record.partition(), record.offset(), record.timestamp(),
                key.text(), key.encoding(), value.text(), value.encoding(), headers,
                // Kafka reports -1 for an absent key or value; no bytes is a size of 0.
                Math.max(0, record.serializedKeySize()), Math.max(0, record.serializedValueSize()),
                key.truncated(), value.truncated(), decoder.decode(record.key()), decoder.decode(record.value()));
    }
}
