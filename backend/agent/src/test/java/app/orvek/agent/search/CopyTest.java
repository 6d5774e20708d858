package app.orvek.agent.search;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import app.orvek.agent.TestAgent;
import app.orvek.agent.message.MessageTopic;
import app.orvek.harness.AgentClient.Reply;
import app.orvek.harness.Sandbox;
import com.fasterxml.jackson.databind.JsonNode;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import org.apache.kafka.clients.consumer.ConsumerRecord;
import org.apache.kafka.clients.producer.KafkaProducer;
import org.apache.kafka.clients.producer.ProducerRecord;
import org.apache.kafka.common.header.internals.RecordHeader;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

class CopyTest {
    private static TestAgent agent;
    private static String clusterId;
    /** The same broker registered a second time: a copy to it goes through another registration's clients. */
    private static String otherClusterId;
    private static MessageTopic source;

    @BeforeAll
    static void fillSource() throws Exception {
        agent = TestAgent.start();
        clusterId = agent.register(Sandbox.plaintextCluster("copy"));
        otherClusterId = agent.register(Sandbox.plaintextCluster("copy-target"));
        source = MessageTopic.create(agent, clusterId, "copy-source", 3);
        try (KafkaProducer<byte[], byte[]> producer = SearchTest.producer()) {
            for (int i = 0; i < 60; i++) {
                ProducerRecord<byte[], byte[]> record = new ProducerRecord<>(source.name, i % 3, 1_650_000_000_000L + i,
                        SearchTest.bytes("key-" + i), i % 10 == 0 ? null : new byte[] {(byte) 0xfe, (byte) i});
                record.headers().add(new RecordHeader("n", SearchTest.bytes(i % 2 == 0 ? "even" : "odd")));
                producer.send(record).get();
            }
        }
    }

    @AfterAll
    static void dropSource() throws Exception {
        source.close();
        agent.close();
    }

    @Test
    void copyToAnotherClusterKeepsEveryRecord() throws Exception {
        try (MessageTopic target = MessageTopic.create(agent, otherClusterId, "copy-target", 3);
             SearchEvents events = copy(Map.of("targetClusterId", otherClusterId, "targetTopic", target.name))) {
            JsonNode done = events.done();
            assertEquals("COMPLETED", done.get("reason").asText(), done.toString());
            assertEquals(60, done.get("produced").asLong());
            assertEquals(0, done.get("failed").asLong());
            assertEquals(60, done.get("scanned").asLong());
            assertFalse(events.progress.isEmpty());
            ExportImportTest.assertSameRecords(TopicRecords.all(source.name), TopicRecords.all(target.name));
        }
    }

    @Test
    void copyOfASearchWritesOnlyItsMatchesByKey() throws Exception {
        try (MessageTopic target = MessageTopic.create(agent, clusterId, "copy-matches", 2);
             SearchEvents events = copy(Map.of("targetTopic", target.name, "q", "even", "in", "HEADERS",
                     "keepPartition", false, "keepTimestamps", false, "limit", 20))) {
            JsonNode done = events.done();
            assertEquals("LIMIT", done.get("reason").asText(), done.toString());
            assertEquals(20, done.get("produced").asLong());
            List<ConsumerRecord<byte[], byte[]>> copied = TopicRecords.all(target.name);
            assertEquals(20, copied.size());
            for (ConsumerRecord<byte[], byte[]> record : copied) {
                assertEquals("even", new String(record.headers().lastHeader("n").value()));
                assertEquals(ScanPlanner.defaultPartition(new String(record.key()), 2), record.partition());
                assertTrue(record.timestamp() > 1_700_000_000_000L, "written with the cluster's time");
            }
        }
    }

    @Test
    void closingTheStreamCancelsTheCopy() throws Exception {
        try (MessageTopic target = MessageTopic.create(agent, clusterId, "copy-cancel", 3)) {
            SearchEvents events = copy(Map.of("targetTopic", target.name, "rate", 5));
            events.next();
            List<Thread> threads = Thread.getAllStackTraces().keySet().stream()
                    .filter(t -> t.getName().startsWith("orvek-copy-") && t.getName().endsWith("-" + source.name)).toList();
            assertFalse(threads.isEmpty());
            events.close();
            SearchTest.awaitEnd(threads);
            assertTrue(TopicRecords.all(target.name).size() < 60, "the copy went on after its stream closed");
        }
    }

    @ParameterizedTest
    @CsvSource(delimiter = '|', value = {
            "missing-topic | - | true  | 404 | not found",
            "SOURCE        | - | true  | 400 | cannot be copied onto itself",
            "TWO           | - | true  | 400 | partition 2 cannot be kept",
            "TWO           | x | true  | 404 | x",
            "-             | - | true  | 400 | targetTopic is required",
    })
    void badCopiesAreAnsweredBeforeAnyStream(String targetTopic, String targetCluster, boolean keepPartition, int status,
                                             String message) throws Exception {
        try (MessageTopic two = MessageTopic.create(agent, clusterId, "copy-two", 2)) {
            Map<String, Object> body = new HashMap<>();
            body.put("targetTopic", switch (targetTopic) {
                case "SOURCE" -> source.name;
                case "TWO" -> two.name;
                case "-" -> null;
                default -> targetTopic;
            });
            body.put("targetClusterId", targetCluster.equals("-") ? null : targetCluster);
            body.put("keepPartition", keepPartition);
            Reply reply = agent.post(source.messages() + "/copy", body);
            assertEquals(status, reply.status(), reply.text());
            assertTrue(reply.json().get("message").asText().contains(message), reply.text());
        }
    }

    private static SearchEvents copy(Map<String, Object> body) throws Exception {
        return SearchEvents.post(agent, source.messages() + "/copy", body);
    }
}
