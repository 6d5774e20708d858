package app.orvek.agent.search;

import static app.orvek.agent.message.MessageTopic.record;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import app.orvek.agent.TestAgent;
import app.orvek.agent.message.MessageTopic;
import app.orvek.harness.AgentClient.Reply;
import app.orvek.harness.Sandbox;
import com.fasterxml.jackson.databind.JsonNode;
import java.net.InetSocketAddress;
import java.net.Socket;
import java.net.URLEncoder;
import java.nio.charset.StandardCharsets;
import java.time.Duration;
import java.util.ArrayList;
import java.util.Base64;
import java.util.List;
import java.util.Properties;
import java.util.concurrent.Future;
import org.apache.kafka.clients.producer.KafkaProducer;
import org.apache.kafka.clients.producer.ProducerConfig;
import org.apache.kafka.clients.producer.ProducerRecord;
import org.apache.kafka.clients.producer.RecordMetadata;
import org.apache.kafka.common.header.internals.RecordHeader;
import org.apache.kafka.common.serialization.ByteArraySerializer;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

class SearchTest {
    /** Enough records that a search over them is still running when a test stops it. */
    private static final int LARGE = 400_000;
    private static final int LARGE_PARTITIONS = 4;
    private static final String NEEDLE = "needle-in-the-last-record";

    private static TestAgent agent;
    private static String clusterId;
    private static MessageTopic large;
    private static long lastOffset;

    @BeforeAll
    static void fillLargeTopic() throws Exception {
        agent = TestAgent.start();
        clusterId = agent.register(Sandbox.plaintextCluster("search"));
        large = MessageTopic.create(agent, clusterId, "search-large", LARGE_PARTITIONS);
        try (KafkaProducer<byte[], byte[]> producer = producer()) {
            String padding = "x".repeat(80);
            for (int i = 0; i < LARGE; i++) {
                producer.send(new ProducerRecord<>(large.name, i % LARGE_PARTITIONS, bytes("k" + i), bytes("value-" + i + padding)));
            }
            lastOffset = producer.send(new ProducerRecord<>(large.name, LARGE_PARTITIONS - 1, bytes("last"),
                    bytes("{\"note\":\"" + NEEDLE + "\"}"))).get().offset();
        }
    }

    @AfterAll
    static void dropLargeTopic() throws Exception {
        large.close();
        agent.close();
    }

    @Test
    void recordPlantedAtTheLastOffsetOfTheLastPartitionIsFound() throws Exception {
        try (SearchEvents events = search(large, "q=" + NEEDLE + "&in=VALUE")) {
            JsonNode done = events.done();
            assertEquals("COMPLETED", done.get("reason").asText(), done.toString());
            assertEquals(LARGE + 1, done.get("total").asLong());
            assertEquals(LARGE + 1, done.get("scanned").asLong());
            assertEquals(1, done.get("matched").asLong());
            JsonNode match = events.matches.get(0);
            assertEquals(LARGE_PARTITIONS - 1, match.get("partition").asInt());
            assertEquals(lastOffset, match.get("offset").asLong());
            assertEquals("last", match.get("key").asText());
            JsonNode last = events.progress.get(events.progress.size() - 1);
            assertEquals(LARGE_PARTITIONS, last.get("partitions").size());
            for (JsonNode partition : last.get("partitions")) {
                assertEquals(partition.get("end").asLong(), partition.get("position").asLong(), partition.toString());
            }
        }
    }

    @Test
    void searchBoundedByTimeAndPartitionReadsOnlyThat() throws Exception {
        try (MessageTopic topic = MessageTopic.create(agent, clusterId, "search-window", 2);
             KafkaProducer<byte[], byte[]> producer = producer()) {
            long base = 1_700_000_000_000L;
            for (int partition = 0; partition < 2; partition++) {
                for (int i = 0; i < 10; i++) {
                    producer.send(new ProducerRecord<>(topic.name, partition, base + i * 1000L, null,
                            bytes("p" + partition + "-t" + i))).get();
                }
            }
            try (SearchEvents events = search(topic, "q=-t&partition=1&from=" + (base + 3000) + "&to=" + (base + 6000))) {
                JsonNode done = events.done();
                assertEquals("COMPLETED", done.get("reason").asText());
                assertEquals(4, done.get("total").asLong(), "only the offsets of the window are read");
                assertEquals(List.of("p1-t3", "p1-t4", "p1-t5", "p1-t6"), values(events.matches));
                JsonNode partitions = events.progress.get(0).get("partitions");
                assertEquals(1, partitions.size());
                assertEquals(1, partitions.get(0).get("partition").asInt());
            }
        }
    }

    @Test
    void exactKeyReadsOnlyThePartitionTheDefaultPartitionerChose() throws Exception {
        try (MessageTopic topic = MessageTopic.create(agent, clusterId, "search-key", 6);
             KafkaProducer<byte[], byte[]> producer = producer()) {
            List<Future<RecordMetadata>> sent = new ArrayList<>();
            for (int i = 0; i < 300; i++) {
                sent.add(producer.send(new ProducerRecord<>(topic.name, bytes("order-" + i), bytes("v" + i))));
            }
            int chosen = sent.get(42).get().partition();
            try (SearchEvents events = search(topic, "q=order-42&mode=EXACT_KEY")) {
                JsonNode done = events.done();
                assertEquals(1, done.get("matched").asLong());
                assertEquals(chosen, events.matches.get(0).get("partition").asInt());
                assertEquals("v42", events.matches.get(0).get("value").asText());
                JsonNode progress = events.progress.get(0);
                assertEquals(chosen, progress.get("keyPartition").asInt());
                assertEquals(1, progress.get("partitions").size());
                assertTrue(done.get("total").asLong() < 300, "only one partition is read: " + done);
            }
        }
    }

    @Test
    void closingTheStreamStopsTheSearchAndFreesItsReaders() throws Exception {
        SearchEvents events = search(large, "q=absent&mode=REGEX");
        JsonNode progress = events.next().data();
        assertTrue(progress.get("scanned").asLong() < progress.get("total").asLong(), "the search ended too soon to stop it");
        List<Thread> threads = searchThreads(large.name);
        assertFalse(threads.isEmpty());
        events.close();
        awaitEnd(threads);
    }

    /** The agent's time limit (lowered here from five minutes) ends a search by itself, and its readers with it. */
    @Test
    void searchEndsWithTimeoutAtTheTimeLimitAndFreesItsReaders() throws Exception {
        try (TestAgent limited = TestAgent.withSearchTimeLimit(Duration.ofMillis(30))) {
            String limitedCluster = limited.register(Sandbox.plaintextCluster("search-limited"));
            String path = "/api/v1/clusters/" + limitedCluster + "/topics/" + large.name + "/messages/search?q=absent";
            try (SearchEvents events = SearchEvents.open(limited, path)) {
                JsonNode done = events.done();
                assertEquals("TIMEOUT", done.get("reason").asText(), done.toString());
                assertTrue(done.get("scanned").asLong() < done.get("total").asLong(), done.toString());
                assertTrue(done.get("elapsedMs").asLong() >= 30, done.toString());
            }
            awaitEnd(searchThreads(large.name));
        }
    }

    static void awaitEnd(List<Thread> threads) throws InterruptedException {
        for (Thread thread : threads) {
            thread.join(SearchEvents.WAIT.toMillis());
            assertFalse(thread.isAlive(), thread.getName() + " is still running");
        }
    }

    /** Each search holds readers and threads; beyond the limit the answer is a JSON 429 until one ends. */
    @Test
    void searchesBeyondTheLimitAreRefused() throws Exception {
        List<SearchEvents> open = new ArrayList<>();
        try {
            for (int i = 0; i < BulkJobs.MAX_JOBS; i++) {
                open.add(search(large, "q=absent-" + i));
                assertEquals(200, open.get(i).stream.status());
            }
            Reply refused = agent.get(large.messages() + "/search?q=absent");
            assertEquals(429, refused.status());
            assertTrue(refused.json().get("message").asText().contains("" + BulkJobs.MAX_JOBS), refused.text());
        } finally {
            for (SearchEvents events : open) {
                events.close();
            }
            awaitEnd(searchThreads(large.name));
        }
    }

    /** Matches are written by the readers that find them: a client that reads nothing holds them until it is dropped. */
    @Test
    void clientThatStopsReadingIsDroppedAndItsReadersEnd() throws Exception {
        try (MessageTopic topic = MessageTopic.create(agent, clusterId, "search-stalled", 1);
             KafkaProducer<byte[], byte[]> producer = producer();
             Socket socket = new Socket()) {
            byte[] value = bytes("v".repeat(60_000));
            // Far more than the socket buffers on both sides hold.
            for (int i = 0; i < 600; i++) {
                producer.send(new ProducerRecord<>(topic.name, 0, null, value));
            }
            producer.flush();
            socket.setReceiveBufferSize(16 * 1024);
            socket.connect(new InetSocketAddress("127.0.0.1", agent.port()));
            socket.getOutputStream().write(("GET " + topic.messages() + "/search?q=vvv&maxMatches=10000 HTTP/1.1\r\nHost: 127.0.0.1:"
                    + agent.port() + "\r\n\r\n").getBytes(StandardCharsets.US_ASCII));
            List<Thread> threads = List.of();
            for (long end = System.nanoTime() + SearchEvents.WAIT.toNanos(); threads.isEmpty() && System.nanoTime() < end; ) {
                Thread.sleep(50);
                threads = searchThreads(topic.name);
            }
            assertFalse(threads.isEmpty(), "the search never started");
            awaitEnd(threads);
        }
    }

    /** A pattern that takes a backtracking engine exponential time runs in linear time here. */
    @Test
    void catastrophicBacktrackingPatternFinishes() throws Exception {
        try (MessageTopic topic = MessageTopic.create(agent, clusterId, "search-redos", 1)) {
            for (int i = 0; i < 20; i++) {
                topic.produce(record(null, "NULL", "a".repeat(5_000) + "!", "STRING", 0, List.of()));
            }
            try (SearchEvents events = search(topic, "q=" + encode("(a+)+$") + "&mode=REGEX&in=VALUE")) {
                JsonNode done = events.done();
                assertEquals("COMPLETED", done.get("reason").asText());
                assertEquals(20, done.get("scanned").asLong());
                assertEquals(0, done.get("matched").asLong());
            }
        }
    }

    @Test
    void binaryKeysAndValuesAreMatchedOnTheirBytesAndShownAsBase64() throws Exception {
        byte[] key = {(byte) 0xff, 0x00, 'K', (byte) 0xfe};
        byte[] value = {(byte) 0xc3, 0x28, 'N', 'e', 'e', 'd', 'l', 'e', (byte) 0xff};
        try (MessageTopic topic = MessageTopic.create(agent, clusterId, "search-binary", 1);
             KafkaProducer<byte[], byte[]> producer = producer()) {
            producer.send(new ProducerRecord<>(topic.name, 0, key, value)).get();
            producer.send(new ProducerRecord<>(topic.name, 0, bytes("text"), bytes("no match here"))).get();
            for (String query : List.of("q=Needle", "q=NEEDLE", "q=" + encode("N[a-z]+e") + "&mode=REGEX&in=VALUE")) {
                try (SearchEvents events = search(topic, query)) {
                    assertEquals(1, events.done().get("matched").asLong(), query);
                    JsonNode match = events.matches.get(0);
                    assertEquals("BASE64", match.get("valueEncoding").asText());
                    assertEquals(Base64.getEncoder().encodeToString(value), match.get("value").asText());
                    assertEquals("BASE64", match.get("keyEncoding").asText());
                    assertEquals(Base64.getEncoder().encodeToString(key), match.get("key").asText());
                }
            }
            try (SearchEvents events = search(topic, "q=Needle&caseSensitive=true&in=KEY")) {
                assertEquals(0, events.done().get("matched").asLong(), "the key does not hold the text");
            }
        }
    }

    /** Where a query looks and how it compares, on records with a JSON value and a header. */
    @ParameterizedTest
    @CsvSource(delimiter = '|', value = {
            "q=c-7&mode=JSON_FIELD&field=/customer/id                  | 1",
            "q=C-7&mode=JSON_FIELD&field=/customer/id&caseSensitive=true | 0",
            "q=7&mode=JSON_FIELD&field=/customer/rank                   | 1",
            "q=trace-99&in=HEADERS                                      | 1",
            "q=trace-99&in=VALUE                                        | 0",
            "q=source&in=HEADERS                                        | 3",
            "q=customer&in=VALUE&maxMatches=2                           | 2",
    })
    void scopeAndModeDecideWhatMatches(String query, int matched) throws Exception {
        try (MessageTopic topic = MessageTopic.create(agent, clusterId, "search-json", 1);
             KafkaProducer<byte[], byte[]> producer = producer()) {
            for (int i = 5; i <= 7; i++) {
                ProducerRecord<byte[], byte[]> r = new ProducerRecord<>(topic.name, 0, null,
                        bytes("{\"customer\":{\"id\":\"c-" + i + "\",\"rank\":" + i + "}}"));
                r.headers().add(new RecordHeader("source", bytes("trace-" + (92 + i))));
                producer.send(r).get();
            }
            try (SearchEvents events = search(topic, query)) {
                JsonNode done = events.done();
                assertEquals(matched, done.get("matched").asLong(), done.toString());
                assertEquals(matched, events.matches.size());
                assertEquals(query.contains("maxMatches") ? "LIMIT" : "COMPLETED", done.get("reason").asText());
            }
        }
    }

    @ParameterizedTest
    @CsvSource(delimiter = '|', value = {
            "q=" + "%28a" + "&mode=REGEX         | 400 | missing closing )",
            "in=VALUE                            | 400 | q (the text to search for) is required",
            "q=a&mode=FUZZY                      | 400 | mode must be one of",
            "q=a&maxMatches=0                    | 400 | maxMatches must be from 1 to 10000",
            "q=a&maxMatches=10001                | 400 | maxMatches must be from 1 to 10000",
            "q=a&mode=JSON_FIELD                 | 400 | field must be a JSON pointer",
            "q=a&from=20&to=10                   | 400 | from must not be later than to",
            "q=a&from=1&fromOffset=3             | 400 | give one start",
            "q=a&partition=9                     | 404 | Partition 9",
    })
    void badSearchesAreAnsweredBeforeAnyStream(String query, int status, String message) {
        Reply reply = agent.get(large.messages() + "/search?" + query);
        assertEquals(status, reply.status(), reply.text());
        assertTrue(reply.json().get("message").asText().contains(message), reply.text());
    }

    @Test
    void searchOfAMissingTopicIsA404() {
        Reply reply = agent.get("/api/v1/clusters/" + clusterId + "/topics/missing-" + System.nanoTime() + "/messages/search?q=a");
        assertEquals(404, reply.status());
    }

    static SearchEvents search(MessageTopic topic, String query) throws Exception {
        return SearchEvents.open(agent, topic.messages() + "/search?" + query);
    }

    static List<Thread> searchThreads(String topicName) {
        return Thread.getAllStackTraces().keySet().stream()
                .filter(t -> t.getName().startsWith("orvek-search-") && t.getName().endsWith("-" + topicName))
                .toList();
    }

    private static List<String> values(List<JsonNode> records) {
        return records.stream().map(r -> r.get("value").asText()).sorted().toList();
    }

    static KafkaProducer<byte[], byte[]> producer() {
        Properties p = new Properties();
        p.put(ProducerConfig.BOOTSTRAP_SERVERS_CONFIG, Sandbox.plaintext());
        p.put(ProducerConfig.LINGER_MS_CONFIG, 20);
        p.put(ProducerConfig.BATCH_SIZE_CONFIG, 512 * 1024);
        return new KafkaProducer<>(p, new ByteArraySerializer(), new ByteArraySerializer());
    }

    static byte[] bytes(String text) {
        return text.getBytes(StandardCharsets.UTF_8);
    }

    static String encode(String text) {
        return URLEncoder.encode(text, StandardCharsets.UTF_8);
    }
}
