package app.orvek.agent.search;

import static app.orvek.agent.search.SearchTest.bytes;
import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertTrue;

import app.orvek.agent.TestAgent;
import app.orvek.agent.http.Json;
import app.orvek.agent.message.MessageTopic;
import app.orvek.harness.AgentClient.Reply;
import app.orvek.harness.Sandbox;
import com.fasterxml.jackson.databind.JsonNode;
import java.net.Socket;
import java.net.http.HttpRequest;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.Base64;
import java.util.List;
import java.util.Map;
import org.apache.kafka.clients.consumer.ConsumerRecord;
import org.apache.kafka.clients.producer.KafkaProducer;
import org.apache.kafka.clients.producer.ProducerRecord;
import org.apache.kafka.common.header.Header;
import org.apache.kafka.common.header.internals.RecordHeader;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

class ExportImportTest {
    private static TestAgent agent;
    private static String clusterId;
    private static MessageTopic source;

    /** Records that lose something if any byte, null, header or time is not carried over. */
    @BeforeAll
    static void fillSource() throws Exception {
        agent = TestAgent.start();
        clusterId = agent.register(Sandbox.plaintextCluster("export"));
        source = MessageTopic.create(agent, clusterId, "export-source", 3);
        try (KafkaProducer<byte[], byte[]> producer = SearchTest.producer()) {
            long time = 1_600_000_000_000L;
            for (int i = 0; i < 30; i++) {
                byte[] key = i % 5 == 0 ? null : new byte[] {(byte) 0xff, (byte) i, 0x00, 'k'};
                byte[] value = switch (i % 4) {
                    case 0 -> null;
                    case 1 -> new byte[0];
                    case 2 -> new byte[] {(byte) 0xc3, 0x28, (byte) i, (byte) 0x80};
                    default -> bytes("{\"n\":" + i + ",\"text\":\"zwölf \\u00e9\"}");
                };
                ProducerRecord<byte[], byte[]> record = new ProducerRecord<>(source.name, i % 3, time + i * 7919L, key, value);
                if (i % 2 == 0) {
                    record.headers().add(new RecordHeader("trace", bytes("t-" + i)));
                    record.headers().add(new RecordHeader("raw", new byte[] {0x00, (byte) 0xfe}));
                    record.headers().add(new RecordHeader("empty", (byte[]) null));
                    record.headers().add(new RecordHeader("trace", bytes("again")));
                }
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
    void exportThenImportGivesBackEveryRecordFieldByField() throws Exception {
        Reply export = agent.get(source.messages() + "/export");
        assertEquals(200, export.status(), export.text());
        assertTrue(export.header("Content-Type").startsWith("application/x-ndjson"));
        assertEquals("attachment; filename=\"" + source.name + ".ndjson\"", export.header("Content-Disposition"));
        assertEquals("30", export.header("X-Export-Total"));
        assertEquals(30, export.text().lines().filter(l -> !l.isBlank()).count());

        try (MessageTopic copy = MessageTopic.create(agent, clusterId, "import-target", 3)) {
            Reply imported = importLines(copy, "", export.text());
            assertEquals(200, imported.status(), imported.text());
            assertEquals(30, imported.json().get("produced").asLong());
            assertEquals(0, imported.json().get("failed").asLong());
            assertTrue(imported.json().get("firstError").isNull());
            assertTrue(imported.json().get("complete").asBoolean());
            assertSameRecords(TopicRecords.all(source.name), TopicRecords.all(copy.name));
        }
    }

    /**
     * The page's own download: a ticket asked for by an allowed caller, then opened once by the
     * browser as a navigation from the page's site, and its progress read by id.
     */
    @Test
    void exportTicketOpensOnceAsACrossSiteDownloadAndReportsItsProgress() throws Exception {
        Reply ticket = agent.send(agent.request(source.messages() + "/export/ticket?partition=1")
                .header("Content-Type", "application/json").POST(HttpRequest.BodyPublishers.ofString("{}")));
        assertEquals(200, ticket.status(), ticket.text());
        String path = ticket.json().get("path").asText();
        assertEquals(source.name + "-p1.ndjson", ticket.json().get("fileName").asText());
        assertEquals(10, ticket.json().get("total").asLong());

        Reply download = agent.send(agent.request(path).header("Sec-Fetch-Site", "cross-site").GET());
        assertEquals(200, download.status(), download.text());
        assertEquals("attachment; filename=\"" + source.name + "-p1.ndjson\"", download.header("Content-Disposition"));
        assertEquals(agent.get(source.messages() + "/export?partition=1").text(), download.text());
        assertEquals(404, agent.send(agent.request(path).header("Sec-Fetch-Site", "cross-site").GET()).status());

        JsonNode progress = agent.get("/api/v1/exports/" + ticket.json().get("id").asText()).json();
        assertEquals(10, progress.get("lines").asLong());
        assertEquals(download.text().getBytes(StandardCharsets.UTF_8).length, progress.get("bytes").asLong());
        assertTrue(progress.get("done").asBoolean());
        assertTrue(progress.get("error").isNull());

        // Only the ticket's address is open to a navigation from another site.
        assertEquals(403, agent.send(agent.request(source.messages() + "/export").header("Sec-Fetch-Site", "cross-site").GET())
                .status());
        Reply badSelection = agent.send(agent.request(source.messages() + "/export/ticket?position=OFFSET")
                .header("Content-Type", "application/json").POST(HttpRequest.BodyPublishers.ofString("{}")));
        assertEquals(400, badSelection.status());

        Reply dropped = agent.send(agent.request(source.messages() + "/export/ticket")
                .header("Content-Type", "application/json").POST(HttpRequest.BodyPublishers.ofString("{}")));
        assertEquals(204, agent.send(agent.request("/api/v1/exports/" + dropped.json().get("id").asText()).DELETE()).status());
        assertEquals(404, agent.get(dropped.json().get("path").asText()).status());
    }

    @Test
    void exportLineHoldsEveryFieldAsBase64OrNull() throws Exception {
        Reply export = agent.get(source.messages() + "/export?partition=2&position=OFFSET&offset=0&limit=1");
        JsonNode line = Json.mapper().readTree(export.text().lines().findFirst().orElseThrow());
        ConsumerRecord<byte[], byte[]> record = TopicRecords.all(source.name).stream()
                .filter(r -> r.partition() == 2).findFirst().orElseThrow();
        assertEquals(source.name, line.get("topic").asText());
        assertEquals(2, line.get("partition").asInt());
        assertEquals(0, line.get("offset").asLong());
        assertEquals(record.timestamp(), line.get("timestamp").asLong());
        assertEquals("CREATE_TIME", line.get("timestampType").asText());
        assertArrayEquals(record.key(), Base64.getDecoder().decode(line.get("key").asText()));
        assertEquals(Base64.getEncoder().encodeToString(record.value()), line.get("value").asText());
        assertEquals("trace", line.get("headers").get(0).get("key").asText());
        assertTrue(line.get("headers").get(2).get("value").isNull());
    }

    /** The browse selectors and the search selectors choose what an export holds. */
    @ParameterizedTest
    @CsvSource(delimiter = '|', value = {
            "partition=1&position=OFFSET&offset=2&limit=3 | 1:2 1:3 1:4",
            "partition=0&position=LATEST&limit=2          | 0:8 0:9",
            "partition=0&fromOffset=8                     | 0:8 0:9",
            "q=t-12&in=HEADERS                            | 0:4",
            "q=%2212%22&mode=JSON_FIELD&field=/n          | ",
            "q=15&mode=JSON_FIELD&field=/n                | 0:5",
    })
    void exportHoldsTheSelectedRecords(String query, String expected) throws Exception {
        Reply export = agent.get(source.messages() + "/export?" + query);
        assertEquals(200, export.status(), export.text());
        List<String> found = new ArrayList<>();
        for (String line : export.text().lines().filter(l -> !l.isBlank()).toList()) {
            JsonNode record = Json.mapper().readTree(line);
            found.add(record.get("partition").asInt() + ":" + record.get("offset").asLong());
        }
        assertEquals(expected == null ? List.of() : List.of(expected.split(" ")), found.stream().sorted().toList());
    }

    @ParameterizedTest
    @CsvSource(delimiter = '|', value = {
            "{\"partition\":0,\"value\":\"%%%\"}                | value is not valid Base64",
            "{\"partition\":0,\"value\":null                    | not valid JSON",
            "[1,2]                                             | not a JSON object",
            "{\"partition\":7,\"value\":null}                   | partition 7 does not exist in the topic (it has 2)",
            "{\"value\":null}                                   | partition must be a whole number",
            "{\"partition\":0,\"headers\":{\"a\":\"b\"}}        | headers must be a list",
            "{\"partition\":0,\"headers\":[{\"value\":null}]}   | headers[0] must be an object with a text key",
            "{\"partition\":0,\"key\":5}                        | key must be Base64 text or null",
            "{\"partition\":0,\"timestamp\":\"now\"}            | timestamp must be a whole number",
            "{\"error\":\"the cluster went away\"}             | the export that wrote this file failed here",
    })
    void malformedLineIsRefusedByNumberAndNothingFromItOnIsProduced(String bad, String reason) throws Exception {
        String good = "{\"partition\":1,\"key\":null,\"value\":\"" + Base64.getEncoder().encodeToString(bytes("ok")) + "\"}";
        try (MessageTopic target = MessageTopic.create(agent, clusterId, "import-bad", 2)) {
            Reply reply = importLines(target, "", good + "\n\n" + good + "\n" + bad + "\n" + good + "\n");
            assertEquals(400, reply.status(), reply.text());
            String message = reply.json().get("message").asText();
            assertTrue(message.startsWith("line 4: " + reason), message);
            assertTrue(message.contains("nothing from line 4 on was produced (2 records before it were)"), message);
            assertEquals(2, TopicRecords.all(target.name).size());
        }
    }

    /**
     * A record too large for the topic, or for a request at all, is counted with its line; the lines
     * after it are still written (batched with it, they must not wait for it until they time out).
     */
    @ParameterizedTest
    @CsvSource({"300000, 400000", ", 1200000"})
    void recordTooLargeIsCountedWithItsLineAndTheImportGoesOn(String maxMessageBytes, int valueBytes) throws Exception {
        String name = Sandbox.uniqueTopic("import-large-record");
        Reply created = agent.post("/api/v1/clusters/" + clusterId + "/topics", Map.of("name", name, "partitions", 1,
                "replicationFactor", 1, "configs", maxMessageBytes == null ? Map.of() : Map.of("max.message.bytes", maxMessageBytes)));
        assertEquals(201, created.status(), created.text());
        try {
            String small = "{\"partition\":0,\"value\":\"" + Base64.getEncoder().encodeToString(bytes("small")) + "\"}\n";
            String large = "{\"partition\":0,\"value\":\"" + Base64.getEncoder().encodeToString(new byte[valueBytes]) + "\"}\n";
            Reply reply = agent.send(agent.request("/api/v1/clusters/" + clusterId + "/topics/" + name + "/messages/import")
                    .header("Content-Type", "application/x-ndjson")
                    .POST(HttpRequest.BodyPublishers.ofString(small + large + small)));
            assertEquals(200, reply.status(), reply.text());
            assertEquals(2, reply.json().get("produced").asLong(), reply.text());
            assertEquals(1, reply.json().get("failed").asLong());
            assertEquals(2, reply.json().get("firstError").get("line").asLong());
            assertTrue(reply.json().get("firstError").get("message").asText().startsWith("The record cannot be written"),
                    reply.text());
            assertTrue(reply.json().get("complete").asBoolean());
            assertEquals(2, TopicRecords.all(name).size());
        } finally {
            agent.delete("/api/v1/clusters/" + clusterId + "/topics/" + name);
        }
    }

    @Test
    void importByKeyWithTheClustersTimeAndARate() throws Exception {
        StringBuilder lines = new StringBuilder();
        for (int i = 0; i < 12; i++) {
            lines.append("{\"partition\":9,\"timestamp\":5,\"key\":\"")
                    .append(Base64.getEncoder().encodeToString(bytes("key-" + i))).append("\",\"value\":null}\r\n");
        }
        try (MessageTopic target = MessageTopic.create(agent, clusterId, "import-options", 4)) {
            long start = System.currentTimeMillis();
            Reply reply = importLines(target, "?keepPartition=false&keepTimestamps=false&rate=8", lines.toString());
            long took = System.currentTimeMillis() - start;
            assertEquals(200, reply.status(), reply.text());
            assertEquals(12, reply.json().get("produced").asLong());
            assertTrue(took >= 1_000, "12 records at 8 a second cannot take " + took + " ms");
            for (ConsumerRecord<byte[], byte[]> record : TopicRecords.all(target.name)) {
                assertEquals(ScanPlanner.defaultPartition(new String(record.key()), 4), record.partition());
                assertTrue(record.timestamp() >= start, "the cluster's time, not the line's");
            }
        }
    }

    /** Only the import route takes a large body, and only as JSON Lines; every other body stays JSON of at most 2 MiB. */
    @Test
    void importAloneTakesLargeJsonLinesBodies() throws Exception {
        String value = Base64.getEncoder().encodeToString(new byte[30_000]);
        String line = "{\"partition\":0,\"value\":\"" + value + "\"}\n";
        String body = line.repeat(100);
        assertTrue(body.length() > 3 * 1024 * 1024);
        try (MessageTopic target = MessageTopic.create(agent, clusterId, "import-large", 1)) {
            Reply reply = importLines(target, "", body);
            assertEquals(200, reply.status(), reply.text());
            assertEquals(100, reply.json().get("produced").asLong());

            Reply asJson = agent.send(agent.request(target.messages() + "/import")
                    .header("Content-Type", "application/json").POST(HttpRequest.BodyPublishers.ofString(line)));
            assertEquals(415, asJson.status(), asJson.text());
            assertEquals("HTTP/1.1 413", declaredLength(target.messages() + "/import", "application/x-ndjson", (1L << 30) + 1));
            // Declared rather than sent: the agent refuses and closes before a 3 MiB upload would end.
            assertEquals("HTTP/1.1 413", declaredLength(target.messages(), "application/json", 3L * 1024 * 1024));
        }
    }

    @Test
    void exportOrImportOfAMissingTopicIsA404() {
        String missing = "/api/v1/clusters/" + clusterId + "/topics/missing-" + System.nanoTime() + "/messages";
        assertEquals(404, agent.get(missing + "/export").status());
        Reply imported = agent.send(agent.request(missing + "/import").header("Content-Type", "application/x-ndjson")
                .POST(HttpRequest.BodyPublishers.ofString("{}\n")));
        assertEquals(404, imported.status());
        Reply badPosition = agent.get(source.messages() + "/export?position=OFFSET");
        assertEquals(400, badPosition.status());
    }

    static Reply importLines(MessageTopic target, String query, String body) {
        return agent.send(agent.request(target.messages() + "/import" + query)
                .header("Content-Type", "application/x-ndjson").POST(HttpRequest.BodyPublishers.ofString(body)));
    }

    /**
     * A request that claims a body of this length and sends none of it: refused on its headers alone,
     * well before the connection's idle time (30 s) would end the wait for a body.
     */
    private static String declaredLength(String path, String contentType, long length) throws Exception {
        try (Socket socket = new Socket("127.0.0.1", agent.port())) {
            socket.setSoTimeout(10_000);
            socket.getOutputStream().write(("POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + agent.port()
                    + "\r\nContent-Type: " + contentType + "\r\nContent-Length: " + length + "\r\n\r\n")
                    .getBytes(StandardCharsets.US_ASCII));
            byte[] head = socket.getInputStream().readNBytes(12);
            return new String(head, StandardCharsets.US_ASCII);
        }
    }

    static void assertSameRecords(List<ConsumerRecord<byte[], byte[]>> expected, List<ConsumerRecord<byte[], byte[]>> actual) {
        assertEquals(expected.size(), actual.size());
        for (int i = 0; i < expected.size(); i++) {
            ConsumerRecord<byte[], byte[]> a = expected.get(i);
            ConsumerRecord<byte[], byte[]> b = actual.get(i);
            String where = "record " + i + " (partition " + a.partition() + ", offset " + a.offset() + ")";
            assertEquals(a.partition(), b.partition(), where);
            assertEquals(a.offset(), b.offset(), where);
            assertEquals(a.timestamp(), b.timestamp(), where);
            assertArrayEquals(a.key(), b.key(), where);
            assertArrayEquals(a.value(), b.value(), where);
            if (a.value() == null) {
                assertNull(b.value(), where);
            }
            Header[] ha = a.headers().toArray();
            Header[] hb = b.headers().toArray();
            assertEquals(ha.length, hb.length, where);
            for (int h = 0; h < ha.length; h++) {
                assertEquals(ha[h].key(), hb[h].key(), where);
                assertArrayEquals(ha[h].value(), hb[h].value(), where);
            }
        }
    }
}
