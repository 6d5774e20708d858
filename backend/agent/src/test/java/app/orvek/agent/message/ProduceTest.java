package app.orvek.agent.message;

import static app.orvek.agent.message.MessageTopic.record;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import app.orvek.agent.TestAgent;
import app.orvek.harness.AgentClient.Reply;
import app.orvek.harness.Sandbox;
import com.fasterxml.jackson.databind.JsonNode;
import java.util.Base64;
import java.util.List;
import java.util.Map;
import java.util.stream.Stream;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/** Records written through the agent and read back through it. */
class ProduceTest {
    private static final String NOT_UTF8 = Base64.getEncoder().encodeToString(new byte[] {(byte) 0xff, 0x00, (byte) 0xfe, 0x41});

    private static TestAgent agent;
    private static MessageTopic topic;

    @BeforeAll
    static void createTopic() throws Exception {
        agent = TestAgent.start();
        topic = MessageTopic.create(agent, agent.register(Sandbox.plaintextCluster("produce")), "produce", 3);
    }

    @AfterAll
    static void dropTopic() throws Exception {
        topic.close();
        agent.close();
    }

    static Stream<Arguments> roundTrips() {
        String big = "a".repeat(100_000);
        String euros = "€".repeat(30_000);
        return Stream.of(
                // sent key, key encoding, sent value, value encoding -> read key, key encoding, read value, value encoding, size, cut
                Arguments.of("user-1", "STRING", "{\"n\":1}", "STRING", "user-1", "STRING", "{\"n\":1}", "STRING", 7, false),
                Arguments.of("", "STRING", "", "STRING", "", "STRING", "", "STRING", 0, false),
                Arguments.of(null, "NULL", null, "NULL", null, "NULL", null, "NULL", 0, false),
                Arguments.of("aGk=", "BASE64", NOT_UTF8, "BASE64", "hi", "STRING", NOT_UTF8, "BASE64", 4, false),
                Arguments.of(null, "NULL", "aGVs\nbG8=", "BASE64", null, "NULL", "hello", "STRING", 5, false),
                Arguments.of("k", "STRING", big, "STRING", "k", "STRING", big.substring(0, 65_536), "STRING", 100_000, true),
                // Cut at a character boundary: 21,845 three-byte characters fit in 64 KiB.
                Arguments.of("k", "STRING", euros, "STRING", "k", "STRING", euros.substring(0, 21_845), "STRING", 90_000, true));
    }

    @ParameterizedTest
    @MethodSource("roundTrips")
    void producedRecordIsReadBackInItsEncoding(String key, String keyEncoding, String value, String valueEncoding,
                                                String readKey, String readKeyEncoding, String readValue,
                                                String readValueEncoding, int size, boolean cut) {
        JsonNode written = produced(record(key, keyEncoding, value, valueEncoding, null, List.of()));
        JsonNode read = readBack(written);
        assertEquals(readKey, text(read.get("key")));
        assertEquals(readKeyEncoding, read.get("keyEncoding").asText());
        assertEquals(readValue, text(read.get("value")));
        assertEquals(readValueEncoding, read.get("valueEncoding").asText());
        assertEquals(size, read.get("serializedValueSize").asInt());
        assertEquals(cut, read.get("valueTruncated").asBoolean());
        assertFalse(read.get("keyTruncated").asBoolean());
    }

    @Test
    void headersKeepTheirOrderAndBinaryValuesComeBackAsBase64() {
        List<Map<String, Object>> headers = List.of(
                header("trace", "abc", "STRING"),
                header("raw", NOT_UTF8, "BASE64"),
                header("trace", "second", "STRING"));
        JsonNode read = readBack(produced(record("k", "STRING", "v", "STRING", 2, headers)));
        assertEquals(2, read.get("partition").asInt());
        JsonNode got = read.get("headers");
        assertEquals(3, got.size());
        assertEquals(List.of("trace", "abc", "STRING"), header(got.get(0)));
        assertEquals(List.of("raw", NOT_UTF8, "BASE64"), header(got.get(1)));
        assertEquals(List.of("trace", "second", "STRING"), header(got.get(2)));
    }

    @Test
    void bigBinaryValueIsCutToItsFirstBytes() {
        byte[] bytes = new byte[70_000];
        for (int i = 0; i < bytes.length; i++) {
            bytes[i] = (byte) (0x80 | i);
        }
        JsonNode read = readBack(produced(record(null, "NULL", Base64.getEncoder().encodeToString(bytes), "BASE64", 0, List.of())));
        assertEquals("BASE64", read.get("valueEncoding").asText());
        assertTrue(read.get("valueTruncated").asBoolean());
        assertEquals(70_000, read.get("serializedValueSize").asInt());
        byte[] shown = Base64.getDecoder().decode(read.get("value").asText());
        assertEquals(65_536, shown.length);
        assertEquals(bytes[65_535], shown[65_535]);
    }

    @Test
    void answerNamesPartitionOffsetAndTime() {
        long before = System.currentTimeMillis();
        JsonNode first = produced(record("a", "STRING", "1", "STRING", 1, List.of()));
        JsonNode second = produced(record("a", "STRING", "2", "STRING", 1, List.of()));
        assertEquals(1, first.get("partition").asInt());
        assertEquals(first.get("offset").asLong() + 1, second.get("offset").asLong());
        assertTrue(first.get("timestamp").asLong() >= before);
    }

    static Stream<Arguments> refusals() {
        return Stream.of(
                Arguments.of("bad Base64 value", record(null, "NULL", "not base64!", "BASE64", null, List.of()), 400),
                Arguments.of("bad Base64 key", record("%%%", "BASE64", "v", "STRING", null, List.of()), 400),
                Arguments.of("key text with NULL", record("k", "NULL", "v", "STRING", null, List.of()), 400),
                Arguments.of("null value with STRING", record(null, "NULL", null, "STRING", null, List.of()), 400),
                Arguments.of("unknown encoding", record(null, "NULL", "00", "HEX", null, List.of()), 400),
                Arguments.of("header without key", record(null, "NULL", "v", "STRING", null,
                        List.of(header(null, "x", "STRING"))), 400),
                Arguments.of("bad Base64 header", record(null, "NULL", "v", "STRING", null,
                        List.of(header("h", "@@", "BASE64"))), 400),
                Arguments.of("negative partition", record(null, "NULL", "v", "STRING", -1, List.of()), 400),
                Arguments.of("partition as text", with(record(null, "NULL", "v", "STRING", null, List.of()), "partition", "1"), 400),
                Arguments.of("value as a number", with(record(null, "NULL", null, "STRING", null, List.of()), "value", 5), 400),
                Arguments.of("headers as an object", with(record(null, "NULL", "v", "STRING", null, List.of()), "headers", Map.of()), 400),
                Arguments.of("missing partition", record(null, "NULL", "v", "STRING", 3, List.of()), 404));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("refusals")
    void badRecordsAreRefusedWithAMessage(String name, Map<String, Object> body, int status) {
        Reply reply = topic.produce(body);
        assertEquals(status, reply.status(), reply.text());
        assertFalse(reply.json().get("message").asText().isBlank(), reply.text());
    }

    @Test
    void missingTopicClusterOrBodyIsRefused() {
        Map<String, Object> body = record(null, "NULL", "v", "STRING", null, List.of());
        String cluster = "/api/v1/clusters/" + topic.clusterId;
        assertEquals(404, agent.post(cluster + "/topics/missing-" + System.nanoTime() + "/messages", body).status());
        assertEquals(404, agent.post("/api/v1/clusters/nope/topics/" + topic.name + "/messages", body).status());
        assertEquals(400, agent.post(topic.messages(), "").status());
        assertEquals(400, agent.post(topic.messages(), "{\"value\": ").status());
    }

    private static JsonNode produced(Map<String, Object> body) {
        Reply reply = topic.produce(body);
        assertEquals(201, reply.status(), reply.text());
        return reply.json();
    }

    private static JsonNode readBack(JsonNode written) {
        Reply reply = topic.browse("position=OFFSET&limit=1&partition=" + written.get("partition").asInt()
                + "&offset=" + written.get("offset").asLong());
        assertEquals(200, reply.status(), reply.text());
        assertEquals(1, reply.json().get("records").size(), reply.text());
        return reply.json().get("records").get(0);
    }

    /** The body with one member replaced, e.g. by a value of the wrong JSON type. */
    private static Map<String, Object> with(Map<String, Object> body, String member, Object value) {
        body.put(member, value);
        return body;
    }

    private static Map<String, Object> header(String key, String value, String encoding) {
        java.util.HashMap<String, Object> header = new java.util.HashMap<>();
        header.put("key", key);
        header.put("value", value);
        header.put("encoding", encoding);
        return header;
    }

    private static List<String> header(JsonNode header) {
        return List.of(header.get("key").asText(), header.get("value").asText(), header.get("encoding").asText());
    }

    private static String text(JsonNode node) {
        return node.isNull() ? null : node.asText();
    }
}
