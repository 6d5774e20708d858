package app.orvek.agent.search;

import java.nio.charset.StandardCharsets;
import org.apache.kafka.clients.producer.ProducerRecord;
import org.apache.kafka.common.header.Header;
import org.apache.kafka.common.utils.ByteUtils;

/** The bytes one record takes in a batch of its own, as the broker weighs it against max.message.bytes. */
final class RecordSize {
    /** A record batch's header (format v2). */
    static final int BATCH_OVERHEAD = 61;

    private RecordSize() {
    }

    static int alone(ProducerRecord<byte[], byte[]> record) {
        // Attributes, and the first record's timestamp and offset deltas, one byte each.
        long body = 3 + field(record.key()) + field(record.value());
        Header[] headers = record.headers().toArray();
        body += ByteUtils.sizeOfVarint(headers.length);
        for (Header header : headers) {
            body += field(header.key().getBytes(StandardCharsets.UTF_8)) + field(header.value());
        }
        return (int) Math.min(Integer.MAX_VALUE, BATCH_OVERHEAD + ByteUtils.sizeOfVarint((int) body) + body);
    }

    private static int field(byte[] bytes) {
        return bytes == null ? ByteUtils.sizeOfVarint(-1) : ByteUtils.sizeOfVarint(bytes.length) + bytes.length;
    }
}
