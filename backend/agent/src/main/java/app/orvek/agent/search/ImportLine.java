package app.orvek.agent.search;

import app.orvek.agent.http.Json;
import com.fasterxml.jackson.core.JsonProcessingException;
import com.fasterxml.jackson.databind.JsonNode;
import java.io.IOException;
import java.util.ArrayList;
import java.util.Base64;
import java.util.List;
import org.apache.kafka.clients.producer.ProducerRecord;
import org.apache.kafka.common.header.Header;
import org.apache.kafka.common.header.internals.RecordHeader;

/** Reads one line of an export back into a record to produce; anything it cannot use is a {@link BadLine}. */
final class ImportLine {
    private ImportLine() {
    }

    static ProducerRecord<byte[], byte[]> parse(byte[] bytes, int length, String topic, ImportOptions options,
                                                int partitions) {
        JsonNode line;
        try {
            line = Json.mapper().readTree(bytes, 0, length);
        } catch (JsonProcessingException e) {
            throw new BadLine("not valid JSON (" + e.getOriginalMessage() + ")");
        } catch (IOException e) {
            throw new BadLine("not valid JSON");
        }
        if (line == null || !line.isObject()) {
            throw new BadLine("not a JSON object");
        }
        if (line.has("error") && !line.has("partition")) {
            throw new BadLine("the export that wrote this file failed here: " + line.get("error").asText());
        }
        Integer partition = options.keepPartition() ? partition(line.get("partition"), partitions) : null;
        Long timestamp = options.keepTimestamps() ? timestamp(line.get("timestamp")) : null;
        return new ProducerRecord<>(topic, partition, timestamp, base64(line.get("key"), "key"),
                base64(line.get("value"), "value"), headers(line.get("headers")));
    }

    private static Integer partition(JsonNode node, int partitions) {
        if (node == null || !node.canConvertToInt() || !node.isIntegralNumber() || node.asInt() < 0) {
            throw new BadLine("partition must be a whole number, 0 or more, to keep partitions");
        }
        if (node.asInt() >= partitions) {
            throw new BadLine("partition " + node.asInt() + " does not exist in the topic (it has " + partitions + ")");
        }
        return node.asInt();
    }

    /** No timestamp, or Kafka's -1 for none, lets the cluster's time stand. */
    private static Long timestamp(JsonNode node) {
        if (node == null || node.isNull()) {
            return null;
        }
        if (!node.isIntegralNumber() || !node.canConvertToLong()) {
            throw new BadLine("timestamp must be a whole number of milliseconds");
        }
        return node.asLong() < 0 ? null : node.asLong();
    }

    private static byte[] base64(JsonNode node, String member) {
        if (node == null || node.isNull()) {
            return null;
        }
        if (!node.isTextual()) {
            throw new BadLine(member + " must be Base64 text or null");
        }
        try {
            return Base64.getDecoder().decode(node.asText());
        } catch (IllegalArgumentException e) {
            throw new BadLine(member + " is not valid Base64 (" + e.getMessage() + ")");
        }
    }

    private static List<Header> headers(JsonNode node) {
        List<Header> headers = new ArrayList<>();
        if (node == null || node.isNull()) {
            return headers;
        }
        if (!node.isArray()) {
            throw new BadLine("headers must be a list");
        }
        for (int i = 0; i < node.size(); i++) {
            JsonNode header = node.get(i);
            if (!header.isObject() || !header.path("key").isTextual()) {
                throw new BadLine("headers[" + i + "] must be an object with a text key");
            }
            headers.add(new RecordHeader(header.get("key").asText(), base64(header.get("value"), "headers[" + i + "].value")));
        }
        return headers;
    }
}
