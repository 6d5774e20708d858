package app.orvek.agent.message;

import app.orvek.agent.error.AgentException;
import app.orvek.agent.error.BadRequest;
import app.orvek.agent.kafka.AdminClients;
import app.orvek.agent.kafka.ClientCache;
import app.orvek.agent.kafka.Deadline;
import app.orvek.agent.kafka.KafkaFailures;
import app.orvek.agent.schema.SchemaReference;
import app.orvek.agent.schema.SchemaRegistries;
import app.orvek.agent.store.ClusterStore;
import app.orvek.agent.store.Registration;
import app.orvek.agent.topic.TopicLookup;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.ExecutionException;
import java.util.concurrent.Future;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.TimeoutException;
import org.apache.kafka.clients.admin.TopicDescription;
import org.apache.kafka.clients.producer.Producer;
import org.apache.kafka.clients.producer.ProducerRecord;
import org.apache.kafka.clients.producer.RecordMetadata;
import org.apache.kafka.common.InvalidRecordException;
import org.apache.kafka.common.KafkaException;
import org.apache.kafka.common.errors.RecordTooLargeException;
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
        Registration registration = store.get(clusterId);
        byte[] key = payload(registration, request.key(), request.keyEncoding(), request.keySchema(), "key");
        byte[] value = payload(registration, request.value(), request.valueEncoding(), request.valueSchema(), "value");
        List<Header> headers = headers(request.headers());
        Deadline deadline = Deadline.forCluster(registration.bootstrapServers());
        // Kafka waits for a missing topic or partition to appear until its own time limit; look first.
        TopicDescription description = TopicLookup.describe(admins.admin(registration, deadline), topic, deadline);
        if (request.partition() != null) {
            TopicPartitions.chosen(description, request.partition());
        }
        ProducerRecord<byte[], byte[]> record = new ProducerRecord<>(topic, request.partition(), key, value, headers);
        try {
            Future<RecordMetadata> sent = producers.client(registration, deadline).send(record);
            // A little grace past the deadline lets the producer report its own, more precise failure.
            RecordMetadata written = sent.get(deadline.remainingMs() + 250L, TimeUnit.MILLISECONDS);
            return new ProduceResult(written.partition(), written.offset(), written.timestamp());
        } catch (ExecutionException e) {
            throw failure(e.getCause(), registration);
        } catch (KafkaException | InterruptedException e) {
            throw failure(e, registration);
        } catch (TimeoutException e) {
            throw KafkaFailures.timeout(registration.bootstrapServers());
        }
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

    /** The record itself is at fault in these cases, not the cluster. */
    private static AgentException failure(Throwable e, Registration registration) {
        if (e instanceof RecordTooLargeException || e instanceof InvalidRecordException) {
            return new BadRequest("The cluster refused the record: " + e.getMessage(), e);
        }
        return KafkaFailures.translate(e, registration.bootstrapServers());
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
