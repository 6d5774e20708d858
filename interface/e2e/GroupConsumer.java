// One consumer of a group, for the group pages' browser tests.
// Run: java -cp "<kafka libs>/*" GroupConsumer.java <bootstrap> <group> <topic> run
//        subscribes, reads and commits everything, prints "caught up" once it has, and keeps
//        polling until its standard input closes;
//      java -cp "<kafka libs>/*" GroupConsumer.java <bootstrap> <group> <topic> commit <partition>=<offset>...
//        subscribes, commits those offsets and leaves the group.
import java.time.Duration;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.Properties;
import java.util.concurrent.atomic.AtomicBoolean;
import org.apache.kafka.clients.consumer.ConsumerConfig;
import org.apache.kafka.clients.consumer.KafkaConsumer;
import org.apache.kafka.clients.consumer.OffsetAndMetadata;
import org.apache.kafka.common.TopicPartition;
import org.apache.kafka.common.serialization.ByteArrayDeserializer;

public class GroupConsumer {
    public static void main(String[] args) throws Exception {
        String topic = args[2];
        Properties settings = new Properties();
        settings.put(ConsumerConfig.BOOTSTRAP_SERVERS_CONFIG, args[0]);
        settings.put(ConsumerConfig.GROUP_ID_CONFIG, args[1]);
        settings.put(ConsumerConfig.CLIENT_ID_CONFIG, "e2e-consumer");
        settings.put(ConsumerConfig.KEY_DESERIALIZER_CLASS_CONFIG, ByteArrayDeserializer.class.getName());
        settings.put(ConsumerConfig.VALUE_DESERIALIZER_CLASS_CONFIG, ByteArrayDeserializer.class.getName());
        settings.put(ConsumerConfig.ENABLE_AUTO_COMMIT_CONFIG, false);
        settings.put(ConsumerConfig.AUTO_OFFSET_RESET_CONFIG, "earliest");
        try (KafkaConsumer<byte[], byte[]> consumer = new KafkaConsumer<>(settings)) {
            consumer.subscribe(List.of(topic));
            // Leave the group once the test closes our input (or ends).
            AtomicBoolean stop = new AtomicBoolean();
            Thread watcher = new Thread(() -> {
                try {
                    while (System.in.read() >= 0) {
                        // wait for the end of input
                    }
                } catch (java.io.IOException e) {
                    // the same as the end of input
                }
                stop.set(true);
                consumer.wakeup();
            });
            watcher.setDaemon(true);
            watcher.start();
            while (consumer.assignment().isEmpty()) {
                consumer.poll(Duration.ofMillis(100));
            }
            if (args[3].equals("commit")) {
                Map<TopicPartition, OffsetAndMetadata> offsets = new HashMap<>();
                for (int i = 4; i < args.length; i++) {
                    String[] pair = args[i].split("=");
                    offsets.put(new TopicPartition(topic, Integer.parseInt(pair[0])), new OffsetAndMetadata(Long.parseLong(pair[1])));
                }
                consumer.commitSync(offsets);
                return;
            }
            boolean told = false;
            try {
                while (!stop.get()) {
                    consumer.poll(Duration.ofMillis(200));
                    consumer.commitSync();
                    if (!told && consumer.endOffsets(consumer.assignment()).entrySet().stream()
                            .allMatch(e -> consumer.position(e.getKey()) >= e.getValue())) {
                        System.out.println("caught up");
                        System.out.flush();
                        told = true;
                    }
                }
            } catch (org.apache.kafka.common.errors.WakeupException e) {
                // asked to stop
            }
        }
    }
}
