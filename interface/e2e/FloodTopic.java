// Writes many small JSON records to partition 0 of one topic at a steady rate, for the live
// tail's load test. Run: java -cp "<kafka libs>/*" FloodTopic.java <bootstrap> <topic> <count> <per second>
import java.util.Properties;
import org.apache.kafka.clients.producer.KafkaProducer;
import org.apache.kafka.clients.producer.ProducerConfig;
import org.apache.kafka.clients.producer.ProducerRecord;
import org.apache.kafka.common.serialization.StringSerializer;

public class FloodTopic {
    private static final int SLICES_PER_SECOND = 20;

    public static void main(String[] args) throws InterruptedException {
        String bootstrap = args[0];
        String topic = args[1];
        int count = Integer.parseInt(args[2]);
        int perSlice = Math.max(1, Integer.parseInt(args[3]) / SLICES_PER_SECOND);
        Properties settings = new Properties();
        settings.put(ProducerConfig.BOOTSTRAP_SERVERS_CONFIG, bootstrap);
        settings.put(ProducerConfig.KEY_SERIALIZER_CLASS_CONFIG, StringSerializer.class.getName());
        settings.put(ProducerConfig.VALUE_SERIALIZER_CLASS_CONFIG, StringSerializer.class.getName());
        // Fail fast instead of waiting out the default minute when the broker is gone.
        settings.put(ProducerConfig.MAX_BLOCK_MS_CONFIG, 10_000);
        // Each slice leaves at once rather than waiting to fill a batch.
        settings.put(ProducerConfig.LINGER_MS_CONFIG, 0);
        try (KafkaProducer<String, String> producer = new KafkaProducer<>(settings)) {
            long sliceNanos = 1_000_000_000L / SLICES_PER_SECOND;
            long next = System.nanoTime();
            for (int i = 0; i < count; i++) {
                producer.send(new ProducerRecord<>(topic, 0, "k" + i, "{\"n\":" + i + "}"));
                if ((i + 1) % perSlice == 0) {
                    producer.flush();
                    next += sliceNanos;
                    long wait = next - System.nanoTime();
                    if (wait > 0) {
                        Thread.sleep(wait / 1_000_000, (int) (wait % 1_000_000));
                    }
                }
            }
            producer.flush();
        }
    }
}
