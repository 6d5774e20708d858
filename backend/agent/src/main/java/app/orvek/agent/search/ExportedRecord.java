package app.orvek.agent.search;

import app.orvek.agent.schema.RecordDecoder;
import app.orvek.agent.schema.SchemaDecoding;
import java.util.ArrayList;
import java.util.Base64;
import java.util.List;
import org.apache.kafka.clients.consumer.ConsumerRecord;
import org.apache.kafka.common.header.Header;

/**
 * One line of an export: every byte of the record, keys, values and header values as Base64
 * (null kept), so that an import gives back exactly what was read. Framed keys and values add their
 * decoding for readers of the file; an import ignores it.
 */
public record ExportedRecord(String topic, int partition, long offset, long timestamp, String timestampType,
                             String key, String value, List<ExportedHeader> headers, SchemaDecoding keySchema,
                             SchemaDecoding valueSchema) {

    /** One header; its value as Base64, or null. */
    public record ExportedHeader(String key, String value) {
    }

    static ExportedRecord of(ConsumerRecord<byte[], byte[]> record, RecordDecoder decoder) {
        List<ExportedHeader> headers = new ArrayList<>();
        for (Header header : record.headers()) {
            headers.add(new ExportedHeader(header.key(), base64(header.value())));
        }
        return new ExportedRecord(record.topic(), record.partition(), record.offset(), record.timestamp(),
                record.timestampType().name(), base64(record.key()), base64(record.value()), headers,
                decoder.decode(record.key()), decoder.decode(record.value()));
    }

    private static String base64(byte[] bytes) {
        return bytes == null ? null : Base64.getEncoder().encodeToString(bytes);
    }
}
