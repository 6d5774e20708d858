package app.orvek.agent.message;

import app.orvek.agent.error.BadRequest;
import app.orvek.agent.kafka.AdminClients;
import app.orvek.agent.kafka.ClientCache;
import app.orvek.agent.kafka.ClusterSession;
import app.orvek.agent.kafka.KafkaFailures;
import app.orvek.agent.schema.SchemaReference;
import app.orvek.agent.schema.SchemaRegistries;
import app.orvek.agent.store.ClusterStore;
import app.orvek.agent.store.Registration;
import app.orvek.agent.topic.TopicLookup;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.Future;
import org.apache.kafka.clients.admin.TopicDescription;
import org.apache.kafka.clients.producer.Producer;
import org.apache.kafka.clients.producer.ProducerRecord;
import org.apache.kafka.clients.producer.RecordMetadata;
import org.apache.kafka.common.KafkaException;
import org.apache.kafka.common.header.Header;
import org.apache.kafka.common.header.internals.RecordHeader;

/** Writes single records, checked first so that bad input never waits on the cluster. */
final class MessageProducer {
    private final ClusterStore store;
    private final AdminClients admins;
    private final ClientCache<Producer<byte[], byte[]>> producers;
    private final SchemaRegistries registries;

    MessageProducer(ClusterStore store, AdminClients admins, ClientCache<Producer<byte[], byte[]>> producers,
                    SchemaRegistries registries) {
        this.store = store;
        this.admins = admins;
        this.producers = producers;
        this.registries = registries;
    }

    ProduceResult produce(String clusterId, String topic, ProduceRequest request) {
        ClusterSession session = ClusterSession.open(store, admins, clusterId);
        byte[] key = payload(session.registration(), request.key(), request.keyEncoding(), request.keySchema(), "key");
        byte[] value = payload(session.registration(), request.value(), request.valueEncoding(), request.valueSchema(),
                "value");
        List<Header> headers = headers(request.headers());
        // Kafka waits for a missing topic or partition to appear until its own time limit; look first.
        TopicDescription description = TopicLookup.describe(session.admin(), topic, session.deadline());
        if (request.partition() != null) {
            TopicPartitions.chosen(description, request.partition());
        }
        ProducerRecord<byte[], byte[]> record = new ProducerRecord<>(topic, request.partition(), key, value, headers);
        Future<RecordMetadata> sent;
        try {
            sent = producers.client(session.registration(), session.deadline()).send(record);
        } catch (KafkaException e) {
            throw KafkaFailures.translate(e, session.registration().bootstrapServers());
        }
        RecordMetadata written = session.deadline().await(sent);
        return new ProduceResult(written.partition(), written.offset(), written.timestamp());
    }

    /** With a schema the text is typed JSON, encoded and framed for the registry; otherwise the bytes as given. */
    private byte[] payload(Registration registration, String text, PayloadEncoding encoding, SchemaReference schema,
                           String field) {
        if (schema == null) {
            return PayloadCodec.decode(text, encoding, field);
        }
        if (encoding != null && encoding != PayloadEncoding.STRING) {
            throw new BadRequest(field + "Encoding must be STRING or absent with " + field + "Schema");
        }
        return registries.encode(registration, schema, text, field);
    }

    private static List<Header> headers(List<MessageHeader> given) {
        List<Header> headers = new ArrayList<>();
        if (given == null) {
            return headers;
        }
        for (int i = 0; i < given.size(); i++) {
            MessageHeader header = given.get(i);
            if (header == null || header.key() == null) {
                throw new BadRequest("headers[" + i + "].key is required");
            }
            headers.add(new RecordHeader(header.key(), PayloadCodec.decode(header.value(), header.encoding(),
                    "headers[" + i + "].value")));
        }
        return headers;
    }
}
