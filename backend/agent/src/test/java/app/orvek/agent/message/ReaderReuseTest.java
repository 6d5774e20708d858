package app.orvek.agent.message;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import app.orvek.agent.TestAgent;
import app.orvek.agent.kafka.Deadline;
import app.orvek.agent.store.Registration;
import app.orvek.agent.store.SecurityProtocol;
import app.orvek.harness.AgentClient.Reply;
import app.orvek.harness.ProcessProbe;
import app.orvek.harness.Sandbox;
import com.fasterxml.jackson.databind.JsonNode;
import java.io.IOException;
import java.io.UncheckedIOException;
import java.time.Duration;
import java.time.Instant;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.Properties;
import java.util.concurrent.Callable;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import java.util.function.BooleanSupplier;
import java.util.function.Predicate;
import java.util.stream.LongStream;
import org.apache.kafka.clients.admin.Admin;
import org.apache.kafka.clients.admin.AdminClientConfig;
import org.apache.kafka.clients.admin.NewPartitions;
import org.apache.kafka.clients.admin.NewTopic;
import org.apache.kafka.clients.admin.TopicDescription;
import org.apache.kafka.clients.producer.KafkaProducer;
import org.apache.kafka.clients.producer.ProducerConfig;
import org.apache.kafka.clients.producer.ProducerRecord;
import org.apache.kafka.common.serialization.StringSerializer;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

/**
 * Browse readers stay assigned to their topic between browses: what changes about the topic meanwhile,
 * made with Kafka's own Admin client, must show in the next answer, and a reader must never serve two
 * browses at once or outlive its use (its broker connections are watched).
 */
class ReaderReuseTest {
    private static final Duration WAIT = Duration.ofSeconds(20);

    private static TestAgent agent;
    private static String clusterId;
    private static Admin admin;
    private static KafkaProducer<String, String> producer;

    @BeforeAll
    static void start() throws Exception {
        agent = TestAgent.start();
        clusterId = agent.register(Sandbox.plaintextCluster("reuse"));
        Properties a = new Properties();
        a.put(AdminClientConfig.BOOTSTRAP_SERVERS_CONFIG, Sandbox.plaintext());
        admin = Admin.create(a);
        Properties p = new Properties();
        p.put(ProducerConfig.BOOTSTRAP_SERVERS_CONFIG, Sandbox.plaintext());
        producer = new KafkaProducer<>(p, new StringSerializer(), new StringSerializer());
    }

    @AfterAll
    static void stop() throws Exception {
        producer.close();
        admin.close();
        agent.close();
    }

    @Test
    void aWarmReaderSeesAddedPartitionsAndATopicMadeAgain() throws Exception {
        String topic = Sandbox.uniqueTopic("reuse");
        admin.createTopics(List.of(new NewTopic(topic, 1, (short) 1))).all().get();
        // More records than one poll hands over: the reader is left holding fetched records past its answer.
        produce(topic, 0, "old", 600);
        awaitBrowse(topic, "position=EARLIEST&limit=1", r -> r.status() == 200 && r.json().get("records").size() == 1);
        assertEquals(List.of("old-500", "old-501"), values(browse(topic, "position=OFFSET&offset=500&limit=2&partition=0")));

        admin.createPartitions(Map.of(topic, NewPartitions.increaseTo(3))).all().get();
        // Produced once the broker knows the partition: the very next browse must read it.
        produce(topic, 2, "added", 1);
        assertTrue(values(browse(topic, "position=LATEST&limit=500")).contains("added-0"));
        assertEquals(List.of("added-0"), values(browse(topic, "position=LATEST&limit=1&partition=2")));

        admin.deleteTopics(List.of(topic)).all().get();
        awaitBrowse(topic, "position=EARLIEST&limit=1", r -> r.status() == 404);
        admin.createTopics(List.of(new NewTopic(topic, 1, (short) 1))).all().get();
        produce(topic, 0, "new", 600);
        // The same offsets as the records read before the delete: only the new topic's may answer.
        assertEquals(List.of("new-500", "new-501"), values(browse(topic, "position=OFFSET&offset=500&limit=2&partition=0")));
        assertEquals(List.of("new-0"), values(browse(topic, "position=EARLIEST&limit=1")));
        admin.deleteTopics(List.of(topic)).all().get();
    }

    @Test
    void concurrentBrowsesOfOneTopicEachReadTheirOwnRange() throws Exception {
        String topic = Sandbox.uniqueTopic("reuse-concurrent");
        admin.createTopics(List.of(new NewTopic(topic, 2, (short) 1))).all().get();
        produce(topic, 0, "p0", 200);
        produce(topic, 1, "p1", 200);
        awaitBrowse(topic, "position=LATEST&limit=1&partition=1", r -> r.status() == 200 && r.json().get("records").size() == 1);

        ExecutorService pool = Executors.newFixedThreadPool(6);
        try {
            List<Future<List<String>>> answers = new ArrayList<>();
            List<List<String>> expected = new ArrayList<>();
            for (int round = 0; round < 5; round++) {
                for (int partition = 0; partition < 2; partition++) {
                    for (long offset : List.of(0L, 77L, 150L)) {
                        String query = "position=OFFSET&limit=5&partition=" + partition + "&offset=" + (offset + round);
                        String prefix = "p" + partition + "-";
                        expected.add(LongStream.range(offset + round, offset + round + 5).mapToObj(o -> prefix + o).toList());
                        answers.add(pool.submit((Callable<List<String>>) () -> values(browse(topic, query))));
                    }
                }
            }
            for (int i = 0; i < answers.size(); i++) {
                assertEquals(expected.get(i), answers.get(i).get());
            }
        } finally {
            pool.shutdownNow();
            admin.deleteTopics(List.of(topic)).all().get();
        }
    }

    @Test
    void readersAreClosedOnClusterDelete() throws Exception {
        ProcessProbe probe = new ProcessProbe(ProcessHandle.current().pid());
        String topic = Sandbox.uniqueTopic("reuse-delete");
        admin.createTopics(List.of(new NewTopic(topic, 1, (short) 1))).all().get();
        produce(topic, 0, "v", 3);
        int before = probe.connectionsTo(Sandbox.PLAINTEXT_PORT);
        String other = agent.register(Sandbox.plaintextCluster("reuse-delete"));
        Reply read = agent.get("/api/v1/clusters/" + other + "/topics/" + topic + "/messages?position=EARLIEST&limit=3");
        assertEquals(3, read.json().get("records").size(), read.text());
        assertTrue(probe.connectionsTo(Sandbox.PLAINTEXT_PORT) > before, "the browse's clients hold no connection to watch");

        assertEquals(204, agent.delete("/api/v1/clusters/" + other).status());
        await(() -> connections(probe) <= before, "the deleted cluster's readers still hold their connections");
        admin.deleteTopics(List.of(topic)).all().get();
    }

    @Test
    void idleReadersAreClosed() throws Exception {
        ProcessProbe probe = new ProcessProbe(ProcessHandle.current().pid());
        String topic = Sandbox.uniqueTopic("reuse-idle");
        admin.createTopics(List.of(new NewTopic(topic, 1, (short) 1))).all().get();
        TopicDescription described = admin.describeTopics(List.of(topic)).topicNameValues().get(topic).get();
        int before = probe.connectionsTo(Sandbox.PLAINTEXT_PORT);
        Registration sandbox = new Registration("idle", "idle", Sandbox.plaintext(), null, "", SecurityProtocol.PLAINTEXT,
                null, null, null, null, null, null, null, null, null, null, null, null, Instant.now(), null, null, null, null);
        try (ReaderPool pool = new ReaderPool(Duration.ofSeconds(1))) {
            ReaderPool.Lease lease = pool.borrow(sandbox, topic, Deadline.forCluster(sandbox.bootstrapServers()));
            lease.consumer(described).poll(Duration.ofMillis(500));
            lease.reusable();
            lease.close();
            assertTrue(connections(probe) > before, "the reader holds no connection to watch");

            await(() -> connections(probe) <= before, "an idle reader still holds its connections");
        } finally {
            admin.deleteTopics(List.of(topic)).all().get();
        }
    }

    private static void produce(String topic, int partition, String prefix, int count) throws Exception {
        for (int i = 0; i < count; i++) {
            producer.send(new ProducerRecord<>(topic, partition, null, prefix + "-" + i));
        }
        producer.flush();
    }

    private static Reply browse(String topic, String query) {
        return agent.get("/api/v1/clusters/" + clusterId + "/topics/" + topic + "/messages?" + query);
    }

    /** A change made with another client reaches the broker's metadata a moment later. */
    private static void awaitBrowse(String topic, String query, Predicate<Reply> settled) {
        await(() -> settled.test(browse(topic, query)), "the browse did not settle: " + browse(topic, query).text());
    }

    private static void await(BooleanSupplier condition, String failure) {
        long until = System.nanoTime() + WAIT.toNanos();
        while (!condition.getAsBoolean()) {
            if (System.nanoTime() > until) {
                throw new AssertionError(failure);
            }
            try {
                Thread.sleep(100);
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
                throw new AssertionError(e);
            }
        }
    }

    private static int connections(ProcessProbe probe) {
        try {
            return probe.connectionsTo(Sandbox.PLAINTEXT_PORT);
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
    }

    private static List<String> values(Reply reply) {
        assertEquals(200, reply.status(), reply.text());
        List<String> values = new ArrayList<>();
        for (JsonNode record : reply.json().get("records")) {
            values.add(record.get("value").asText());
        }
        return values;
    }
}
