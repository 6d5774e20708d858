package app.orvek.agent.message;

import static app.orvek.agent.message.MessageTopic.record;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertTrue;

import app.orvek.agent.TestAgent;
import app.orvek.agent.http.Json;
import app.orvek.harness.AgentClient.Reply;
import app.orvek.harness.EventStream;
import app.orvek.harness.Sandbox;
import com.fasterxml.jackson.databind.JsonNode;
import java.io.IOException;
import java.io.InputStream;
import java.net.InetSocketAddress;
import java.net.Socket;
import java.nio.charset.StandardCharsets;
import java.time.Duration;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.Properties;
import org.apache.kafka.clients.producer.KafkaProducer;
import org.apache.kafka.clients.producer.ProducerConfig;
import org.apache.kafka.clients.producer.ProducerRecord;
import org.apache.kafka.common.serialization.StringSerializer;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.NullSource;
import org.junit.jupiter.params.provider.ValueSource;

class LiveTailTest {
    private static final Duration WAIT = Duration.ofSeconds(20);

    private TestAgent agent;
    private String clusterId;
    private MessageTopic topic;

    @BeforeEach
    void createTopic() throws Exception {
        agent = TestAgent.start();
        clusterId = agent.register(Sandbox.plaintextCluster("tail"));
        topic = MessageTopic.create(agent, clusterId, "tail", 2);
    }

    @AfterEach
    void dropTopic() throws Exception {
        topic.close();
        agent.close();
    }

    private EventStream tail(String query) throws Exception {
        return EventStream.open(agent.base() + topic.messages() + "/stream" + query, Map.of("Origin", TestAgent.DEV_ORIGIN));
    }

    @Test
    void streamDeliversRecordsProducedAfterItStartedAndNotOlderOnes() throws Exception {
        topic.produce(record("old", "STRING", "before", "STRING", 0, List.of()));
        try (EventStream stream = tail("")) {
            assertEquals(200, stream.status());
            assertTrue(stream.header("Content-Type").startsWith("text/event-stream"));
            assertEquals(TestAgent.DEV_ORIGIN, stream.header("Access-Control-Allow-Origin"));
            assertNull(stream.header("Access-Control-Allow-Credentials"));
            stream.await(line -> line.startsWith(":"), WAIT);

            topic.produce(record("new", "STRING", "{\"after\":true}", "STRING", 1, List.of()));
            JsonNode event = Json.mapper().readTree(stream.awaitData(WAIT));
            assertEquals("new", event.get("key").asText());
            assertEquals("{\"after\":true}", event.get("value").asText());
            assertEquals(1, event.get("partition").asInt());
            assertEquals("STRING", event.get("valueEncoding").asText());
            assertTrue(event.get("headers").isArray());
        }
    }

    /** Browsers ask for text/event-stream; other clients may name anything, or nothing. */
    @ParameterizedTest
    @NullSource
    @ValueSource(strings = {"text/event-stream", "*/*", "application/json"})
    void streamOpensWhateverTheClientAccepts(String accept) throws Exception {
        try (EventStream stream = EventStream.open(agent.base() + topic.messages() + "/stream", accept, Map.of())) {
            assertEquals(200, stream.status());
            assertTrue(stream.header("Content-Type").startsWith("text/event-stream"), stream.header("Content-Type"));
            stream.await(line -> line.startsWith(":"), WAIT);
            topic.produce(record(null, "NULL", "seen", "STRING", 0, List.of()));
            assertEquals("seen", Json.mapper().readTree(stream.awaitData(WAIT)).get("value").asText());
        }
    }

    @Test
    void streamOfOnePartitionSkipsTheOthers() throws Exception {
        try (EventStream stream = tail("?partition=1")) {
            stream.await(line -> line.startsWith(":"), WAIT);
            topic.produce(record(null, "NULL", "to zero", "STRING", 0, List.of()));
            topic.produce(record(null, "NULL", "to one", "STRING", 1, List.of()));
            JsonNode event = Json.mapper().readTree(stream.awaitData(WAIT));
            assertEquals("to one", event.get("value").asText());
        }
    }

    @Test
    void missingTopicOrPartitionIsAnsweredBeforeTheStreamOpens() throws Exception {
        String cluster = agent.base() + "/api/v1/clusters/" + clusterId;
        for (String url : List.of(
                cluster + "/topics/missing-" + System.nanoTime() + "/messages/stream",
                cluster + "/topics/" + topic.name + "/messages/stream?partition=2")) {
            try (EventStream stream = EventStream.open(url, Map.of())) {
                assertEquals(404, stream.status(), url);
                assertTrue(stream.header("Content-Type").startsWith("application/json"), url);
                assertTrue(stream.await(line -> line.contains("\"message\""), WAIT).contains("not found"), url);
            }
        }
        Reply badPartition = agent.get(topic.messages() + "/stream?partition=x");
        assertEquals(400, badPartition.status());
    }

    @Test
    void streamFromAnOriginNotAllowedIsRefused() throws Exception {
        try (EventStream stream = EventStream.open(agent.base() + topic.messages() + "/stream",
                Map.of("Origin", "http://evil.example"))) {
            assertEquals(403, stream.status());
            assertNull(stream.header("Access-Control-Allow-Origin"));
        }
    }

    /** Each stream holds a Kafka reader, two threads and a buffer: beyond the limit the answer is a JSON 429. */
    @Test
    void streamsBeyondTheLimitAreRefusedUntilOneEnds() throws Exception {
        List<EventStream> open = new ArrayList<>();
        try {
            for (int i = 0; i < LiveTails.MAX_STREAMS; i++) {
                EventStream stream = tail("");
                open.add(stream);
                assertEquals(200, stream.status(), "stream " + (i + 1));
            }
            try (EventStream refused = tail("")) {
                assertEquals(429, refused.status());
                assertTrue(refused.header("Content-Type").startsWith("application/json"));
                String body = refused.await(line -> line.contains("\"message\""), WAIT);
                assertTrue(body.contains("" + LiveTails.MAX_STREAMS), body);
                assertEquals(TestAgent.DEV_ORIGIN, refused.header("Access-Control-Allow-Origin"));
            }
            open.remove(0).close();
            long end = System.nanoTime() + WAIT.toNanos();
            while (true) {
                EventStream again = tail("");
                if (again.status() == 200) {
                    open.add(again);
                    break;
                }
                again.close();
                assertTrue(System.nanoTime() < end, "no stream could open after one ended");
                Thread.sleep(200);
            }
        } finally {
            for (EventStream stream : open) {
                stream.close();
            }
        }
    }

    @Test
    void clientThatLeavesHasItsThreadsEndWithinSeconds() throws Exception {
        EventStream stream = tail("");
        stream.await(line -> line.startsWith(":"), WAIT);
        List<Thread> threads = tailThreads(topic.name, 2);
        stream.close();
        awaitEnd(threads);
    }

    @Test
    void deletingAClusterEndsItsStreamsOnly() throws Exception {
        try (EventStream kept = tail("")) {
            kept.await(line -> line.startsWith(":"), WAIT);
            String otherCluster = agent.register(Sandbox.plaintextCluster("other"));
            try (EventStream ended = EventStream.open(agent.base() + "/api/v1/clusters/" + otherCluster + "/topics/"
                    + topic.name + "/messages/stream", Map.of())) {
                ended.await(line -> line.startsWith(":"), WAIT);
                assertEquals(204, agent.delete("/api/v1/clusters/" + otherCluster).status());
                assertTrue(ended.awaitEnd(WAIT), "the deleted cluster's stream is still open");
            }
            topic.produce(record(null, "NULL", "still here", "STRING", 0, List.of()));
            assertEquals("still here", Json.mapper().readTree(kept.awaitData(WAIT)).get("value").asText());
        }
    }

    @Test
    void streamEndsWhenTheClusterNoLongerServesItsTopic() throws Exception {
        MessageTopic doomed = MessageTopic.create(agent, clusterId, "doomed", 1);
        try (EventStream stream = EventStream.open(agent.base() + doomed.messages() + "/stream", Map.of())) {
            stream.await(line -> line.startsWith(":"), WAIT);
            List<Thread> threads = tailThreads(doomed.name, 2);
            doomed.close();
            assertTrue(stream.awaitEnd(WAIT), "the stream outlived its topic");
            awaitEnd(threads);
        }
    }

    @Test
    void stoppingAnAgentEndsItsStreams() throws Exception {
        TestAgent second = TestAgent.start();
        try {
            String cluster = second.register(Sandbox.plaintextCluster("second"));
            try (EventStream stream = EventStream.open(second.base() + "/api/v1/clusters/" + cluster + "/topics/"
                    + topic.name + "/messages/stream", Map.of())) {
                stream.await(line -> line.startsWith(":"), WAIT);
                List<Thread> threads = tailThreads(topic.name, 2);
                second.stop();
                assertTrue(stream.awaitEnd(WAIT), "the stream outlived the agent");
                awaitEnd(threads);
            }
        } finally {
            second.close();
        }
    }

    /** Records arriving faster than they are sent wait in the buffer; a reading client gets them all. */
    @Test
    void burstLargerThanTheBufferReachesAReadingClient() throws Exception {
        int burst = TailBuffer.MAX_RECORDS * 5;
        try (EventStream stream = tail("?partition=0")) {
            stream.await(line -> line.startsWith(":"), WAIT);
            Properties p = new Properties();
            p.put(ProducerConfig.BOOTSTRAP_SERVERS_CONFIG, Sandbox.plaintext());
            try (KafkaProducer<String, String> producer = new KafkaProducer<>(p, new StringSerializer(), new StringSerializer())) {
                for (int i = 0; i < burst; i++) {
                    producer.send(new ProducerRecord<>(topic.name, 0, null, Integer.toString(i)));
                }
                producer.flush();
            }
            for (int i = 0; i < burst; i++) {
                assertEquals(Integer.toString(i), Json.mapper().readTree(stream.awaitData(WAIT)).get("value").asText());
            }
        }
    }

    /**
     * A burst goes through the tail's buffer and its writer; records one at a time are written by the
     * reader itself. Either way a client that stops reading is dropped and both threads end.
     */
    @ParameterizedTest
    @ValueSource(booleans = {true, false})
    void clientThatStopsReadingIsDropped(boolean burst) throws Exception {
        try (Socket socket = new Socket()) {
            // A small window so that the client's side fills up soon.
            socket.setReceiveBufferSize(16 * 1024);
            socket.connect(new InetSocketAddress("127.0.0.1", agent.port()));
            socket.getOutputStream().write(("GET " + topic.messages() + "/stream HTTP/1.1\r\nHost: 127.0.0.1:" + agent.port()
                    + "\r\nAccept: text/event-stream\r\n\r\n").getBytes(StandardCharsets.US_ASCII));
            awaitText(socket.getInputStream(), ": tailing");
            List<Thread> threads = tailThreads(topic.name, 2);

            Properties p = new Properties();
            p.put(ProducerConfig.BOOTSTRAP_SERVERS_CONFIG, Sandbox.plaintext());
            String value = "v".repeat(60_000);
            try (KafkaProducer<String, String> producer = new KafkaProducer<>(p, new StringSerializer(), new StringSerializer())) {
                // Far more than the tail's buffer and the socket buffers hold together.
                for (int i = 0; i < 400; i++) {
                    var sent = producer.send(new ProducerRecord<>(topic.name, 0, null, value));
                    if (!burst) {
                        sent.get();
                    }
                }
                producer.flush();
            }
            awaitEnd(threads);
        }
    }

    private static void awaitText(InputStream in, String text) throws IOException {
        StringBuilder seen = new StringBuilder();
        while (seen.indexOf(text) < 0) {
            int b = in.read();
            if (b < 0) {
                throw new AssertionError("stream ended before " + text + ": " + seen);
            }
            seen.append((char) b);
        }
    }

    /** The reader and writer threads of the streams of one topic. */
    private static List<Thread> tailThreads(String topicName, int expected) {
        List<Thread> threads = Thread.getAllStackTraces().keySet().stream()
                .filter(t -> t.getName().startsWith("orvek-tail-") && t.getName().endsWith("-" + topicName))
                .toList();
        assertEquals(expected, threads.size(), threads.toString());
        return threads;
    }

    private static void awaitEnd(List<Thread> threads) throws InterruptedException {
        for (Thread thread : threads) {
            thread.join(WAIT.toMillis());
            assertFalse(thread.isAlive(), thread.getName() + " is still running");
        }
    }
}
