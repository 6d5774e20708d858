package app.orvek.faults;

import java.nio.charset.StandardCharsets;
import java.util.Properties;
import org.apache.kafka.clients.producer.KafkaProducer;
import org.apache.kafka.clients.producer.ProducerConfig;
import org.apache.kafka.clients.producer.ProducerRecord;
import org.apache.kafka.common.serialization.ByteArraySerializer;

/** Writes records straight to a broker, beside the agent, to feed its live tails. */
final class SandboxProducer implements AutoCloseable {
    private final KafkaProducer<byte[], byte[]> producer;

    SandboxProducer(String bootstrap) {
        Properties p = new Properties();
        p.put(ProducerConfig.BOOTSTRAP_SERVERS_CONFIG, bootstrap);
        p.put(ProducerConfig.KEY_SERIALIZER_CLASS_CONFIG, ByteArraySerializer.class.getName());
        p.put(ProducerConfig.VALUE_SERIALIZER_CLASS_CONFIG, ByteArraySerializer.class.getName());
        p.put(ProducerConfig.LINGER_MS_CONFIG, 5);
        // A broker that is down must not hold a test for the default minute.
        p.put(ProducerConfig.MAX_BLOCK_MS_CONFIG, 10_000);
        producer = new KafkaProducer<>(p);
    }

    /** Sends {@code count} records of {@code bytes} bytes each and waits until the broker has them. */
    void send(String topic, int count, int bytes) {
        byte[] value = "v".repeat(bytes).getBytes(StandardCharsets.UTF_8);
        for (int i = 0; i < count; i++) {
            producer.send(new ProducerRecord<>(topic, value));
        }
        producer.flush();
    }

    @Override
    public void close() {
        producer.close();
    }
}
