package app.orvek.agent.schema;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import app.orvek.agent.SchemaRegistrySandbox;
import app.orvek.agent.TestAgent;
import app.orvek.harness.AgentClient.Reply;
import app.orvek.agent.http.Json;
import app.orvek.harness.EventStream;
import app.orvek.agent.message.MessageTopic;
import app.orvek.agent.search.SearchEvents;
import com.fasterxml.jackson.databind.JsonNode;
import com.google.protobuf.CodedOutputStream;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.math.BigDecimal;
import java.nio.charset.StandardCharsets;
import java.time.Duration;
import java.time.Instant;
import java.time.LocalDate;
import java.util.Base64;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import org.apache.avro.Conversions;
import org.apache.avro.LogicalTypes;
import org.apache.avro.Schema;
import org.apache.avro.generic.GenericData;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

/** Records framed by another producer are decoded by browse, search and export against the real registry. */
class SchemaDecodingTest {
    private static final String AVRO = """
            {"type":"record","name":"Order","namespace":"shop","fields":[
              {"name":"id","type":"string"},
              {"name":"customer","type":{"type":"record","name":"Customer","fields":[
                {"name":"name","type":"string"},{"name":"email","type":["null","string"],"default":null}]}},
              {"name":"total","type":{"type":"bytes","logicalType":"decimal","precision":20,"scale":3}},
              {"name":"day","type":{"type":"int","logicalType":"date"}},
              {"name":"at","type":{"type":"long","logicalType":"timestamp-millis"}},
              {"name":"tags","type":{"type":"array","items":"string"}},
              {"name":"status","type":{"type":"enum","name":"Status","symbols":["NEW","PAID"]}}]}""";
    private static final String MONEY_PROTO = """
            syntax = "proto3";
            package shop.common;
            message Money { string currency = 1; int64 units = 2; }
            """;
    private static final String ORDER_PROTO = """
            syntax = "proto3";
            package shop;
            import "common/money.proto";
            message Order {
              message Line { string sku = 1; int32 quantity = 2; }
              string id = 1;
              Line line = 2;
              shop.common.Money total = 3;
            }
            message Refund { string order_id = 1; shop.common.Money amount = 2; }
            """;
    private static final String JSON_SCHEMA = """
            {"type":"object","properties":{"sku":{"type":"string"},"stock":{"type":"integer"}},"required":["sku"]}""";

    private record Expected(String format, String json) {
    }

    private static final Map<String, Expected> expected = new HashMap<>();
    private static TestAgent agent;
    private static MessageTopic topic;
    private static String clusterId;
    private static int avroId;
    private static int protoId;
    private static int jsonId;

    @BeforeAll
    static void registerSchemas() throws Exception {
        agent = TestAgent.start();
        clusterId = agent.register(SchemaRegistrySandbox.cluster("schemas"));
        avroId = SchemaRegistrySandbox.register(SchemaRegistrySandbox.uniqueSubject("orders-value"), "AVRO", AVRO, List.of());
        String money = SchemaRegistrySandbox.uniqueSubject("money");
        SchemaRegistrySandbox.register(money, "PROTOBUF", MONEY_PROTO, List.of());
        protoId = SchemaRegistrySandbox.register(SchemaRegistrySandbox.uniqueSubject("order-proto-value"), "PROTOBUF",
                ORDER_PROTO, List.of(SchemaRegistrySandbox.reference("common/money.proto", money, 1)));
        jsonId = SchemaRegistrySandbox.register(SchemaRegistrySandbox.uniqueSubject("stock-value"), "JSON", JSON_SCHEMA, List.of());

        expected.put(Framed.base64(avroId, Framed.avro(new Schema.Parser().parse(AVRO), avroOrder())), new Expected("AVRO", """
                {"id":"o-1","customer":{"name":"Ada","email":"ada@example.com"},"total":"12345678901234567.891","day":"2026-03-01",
                "at":"2026-03-01T10:15:30.250Z","tags":["gift","rush"],"status":"PAID"}"""));
        expected.put(Framed.base64(protoId, orderMessage()), new Expected("PROTOBUF",
                "{\"id\":\"o-9\",\"line\":{\"sku\":\"A\",\"quantity\":3},\"total\":{\"currency\":\"EUR\",\"units\":\"1200\"}}"));
        expected.put(Framed.base64(protoId, refundMessage()), new Expected("PROTOBUF",
                "{\"order_id\":\"o-1\",\"amount\":{\"currency\":\"EUR\",\"units\":\"250\"}}"));
        expected.put(Framed.base64(jsonId, "{\"sku\":\"A-1\",\"stock\":7}".getBytes(StandardCharsets.UTF_8)),
                new Expected("JSON_SCHEMA", "{\"sku\":\"A-1\",\"stock\":7}"));
        topic = MessageTopic.create(agent, clusterId, "schema-decode", 1);
        for (String raw : expected.keySet()) {
            Reply produced = topic.produce(MessageTopic.record(null, "NULL", raw, "BASE64", 0, null));
            assertEquals(201, produced.status(), produced.text());
        }
    }

    @AfterAll
    static void stop() throws Exception {
        topic.close();
        agent.close();
    }

    /** Nested record, a union, a decimal, a date, a timestamp, an array and an enum. */
    private static GenericData.Record avroOrder() {
        Schema order = new Schema.Parser().parse(AVRO);
        GenericData.Record customer = new GenericData.Record(order.getField("customer").schema());
        customer.put("name", "Ada");
        customer.put("email", "ada@example.com");
        GenericData.Record record = new GenericData.Record(order);
        record.put("id", "o-1");
        record.put("customer", customer);
        record.put("total", new Conversions.DecimalConversion().toBytes(new BigDecimal("12345678901234567.891"),
                order.getField("total").schema(), LogicalTypes.decimal(20, 3)));
        record.put("day", (int) LocalDate.parse("2026-03-01").toEpochDay());
        record.put("at", Instant.parse("2026-03-01T10:15:30.250Z").toEpochMilli());
        record.put("tags", List.of("gift", "rush"));
        record.put("status", new GenericData.EnumSymbol(order.getField("status").schema(), "PAID"));
        return record;
    }

    @Test
    void eachFormatIsDecodedExactlyAndKeepsItsRawBytes() throws Exception {
        Reply browsed = topic.browse("position=EARLIEST&limit=10");
        assertEquals(200, browsed.status(), browsed.text());
        JsonNode records = browsed.json().get("records");
        assertEquals(expected.size(), records.size());
        for (JsonNode message : records) {
            // The raw bytes stay as they are (framed bytes can be valid UTF-8 and then travel as text).
            String value = message.get("value").asText();
            String raw = message.get("valueEncoding").asText().equals("BASE64") ? value
                    : Base64.getEncoder().encodeToString(value.getBytes(StandardCharsets.UTF_8));
            JsonNode schema = message.get("valueSchema");
            assertTrue(schema.get("error").isNull(), schema.toString());
            assertEquals(Json.mapper().readTree(expected.get(raw).json()), Json.mapper().readTree(schema.get("json").asText()));
            assertEquals(expected.get(raw).format(), message.get("valueFormat").asText());
            assertEquals(schema.get("format"), message.get("valueFormat"));
            assertTrue(schema.get("subject").asText().contains("-value"), schema.toString());
            assertTrue(message.get("keySchema").isNull());
        }
    }

    @Test
    void theLiveTailDecodesRecordsAsTheyArrive() throws Exception {
        try (MessageTopic tailed = MessageTopic.create(agent, clusterId, "schema-tail", 1);
             EventStream stream = EventStream.open(agent.base() + tailed.messages() + "/stream", Map.of())) {
            // The comment line says the tail reads from now on.
            stream.await(line -> line.startsWith(":"), Duration.ofSeconds(30));
            String raw = Framed.base64(jsonId, "{\"sku\":\"T-1\",\"stock\":1}".getBytes(StandardCharsets.UTF_8));
            assertEquals(201, tailed.produce(MessageTopic.record(null, "NULL", raw, "BASE64", 0, null)).status());
            JsonNode arrived = Json.mapper().readTree(stream.awaitData(Duration.ofSeconds(30)));
            assertEquals("JSON_SCHEMA", arrived.get("valueFormat").asText(), arrived.toString());
            assertEquals(Json.mapper().readTree("{\"sku\":\"T-1\",\"stock\":1}"),
                    Json.mapper().readTree(arrived.get("valueSchema").get("json").asText()));
        }
    }

    @Test
    void searchByJsonFieldMatchesTheDecodedValues() throws Exception {
        for (String[] query : new String[][] {
                {"/customer/name", "Ada", "1"}, {"/amount/currency", "EUR", "1"}, {"/total/units", "1200", "1"},
                {"/sku", "A-1", "1"}, {"/customer/name", "Bob", "0"}}) {
            try (SearchEvents search = SearchEvents.open(agent, topic.messages() + "/search?mode=JSON_FIELD&field="
                    + query[0] + "&q=" + query[1])) {
                search.done();
                assertEquals(Integer.parseInt(query[2]), search.matches.size(), String.join(" ", query));
            }
        }
    }

    @Test
    void exportLinesKeepTheRawBytesAndAddTheDecoding() throws Exception {
        Reply export = agent.get(topic.messages() + "/export");
        assertEquals(200, export.status(), export.text());
        List<String> lines = export.text().lines().filter(l -> !l.isBlank()).toList();
        assertEquals(expected.size(), lines.size());
        for (String line : lines) {
            JsonNode exported = Json.mapper().readTree(line);
            Expected wanted = expected.get(exported.get("value").asText());
            assertEquals(Json.mapper().readTree(wanted.json()),
                    Json.mapper().readTree(exported.get("valueSchema").get("json").asText()));
        }
    }

    /** Order via the short index list (a single 0): the file's first message. */
    private static byte[] orderMessage() throws IOException {
        return fields(out -> {
            out.writeSInt32NoTag(0);
            out.writeString(1, "o-9");
            out.writeBytes(2, com.google.protobuf.ByteString.copyFrom(fields(line -> {
                line.writeString(1, "A");
                line.writeInt32(2, 3);
            })));
            out.writeBytes(3, com.google.protobuf.ByteString.copyFrom(money("EUR", 1200)));
        });
    }

    /** Refund, the file's second message, named by the index list [1]. */
    private static byte[] refundMessage() throws IOException {
        return fields(out -> {
            out.writeSInt32NoTag(1);
            out.writeSInt32NoTag(1);
            out.writeString(1, "o-1");
            out.writeBytes(2, com.google.protobuf.ByteString.copyFrom(money("EUR", 250)));
        });
    }

    private static byte[] money(String currency, long units) throws IOException {
        return fields(m -> {
            m.writeString(1, currency);
            m.writeInt64(2, units);
        });
    }

    private interface Writes {
        void to(CodedOutputStream out) throws IOException;
    }

    private static byte[] fields(Writes writes) throws IOException {
        ByteArrayOutputStream bytes = new ByteArrayOutputStream();
        CodedOutputStream out = CodedOutputStream.newInstance(bytes);
        writes.to(out);
        out.flush();
        return bytes.toByteArray();
    }
}
