package app.orvek.agent.schema;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import app.orvek.agent.SchemaRegistrySandbox;
import app.orvek.agent.TestAgent;
import app.orvek.harness.AgentClient.Reply;
import app.orvek.agent.http.Json;
import app.orvek.agent.message.MessageTopic;
import app.orvek.agent.search.TopicRecords;
import com.fasterxml.jackson.databind.JsonNode;
import com.google.protobuf.CodedInputStream;
import java.io.IOException;
import java.net.InetAddress;
import java.net.ServerSocket;
import java.net.SocketTimeoutException;
import java.nio.ByteBuffer;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.List;
import java.util.Map;
import java.util.concurrent.TimeUnit;
import org.apache.kafka.clients.consumer.ConsumerRecord;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

/** Produce with a registered schema, read back with independent decoders. */
class SchemaProduceTest {
    private static final String AVRO = """
            {"type":"record","name":"Payment","namespace":"shop","fields":[
              {"name":"id","type":"string"},
              {"name":"payer","type":{"type":"record","name":"Payer","fields":[{"name":"name","type":"string"}]}},
              {"name":"note","type":["null","string"],"default":null},
              {"name":"amount","type":{"type":"bytes","logicalType":"decimal","precision":20,"scale":2}},
              {"name":"at","type":{"type":"long","logicalType":"timestamp-millis"}}]}""";
    private static final String PROTO = """
            syntax = "proto3";
            package shop;
            message Parcel { message Size { int32 width = 1; } string id = 1; Size size = 2; }
            message Label { string text = 1; }
            """;
    private static final String JSON_SCHEMA = """
            {"type":"object","properties":{"sku":{"type":"string"},"stock":{"type":"integer","minimum":0}},"required":["sku"]}""";

    private static TestAgent agent;
    private static String clusterId;
    private static String avroSubject;
    private static String protoSubject;
    private static String jsonSubject;
    private static int avroId;
    private static int protoId;
    private static int jsonId;

    @BeforeAll
    static void start() throws Exception {
        agent = TestAgent.start();
        clusterId = agent.register(SchemaRegistrySandbox.cluster("schema-produce"));
        avroSubject = SchemaRegistrySandbox.uniqueSubject("payments-value");
        protoSubject = SchemaRegistrySandbox.uniqueSubject("parcels-value");
        jsonSubject = SchemaRegistrySandbox.uniqueSubject("stock-value");
        avroId = SchemaRegistrySandbox.register(avroSubject, "AVRO", AVRO, List.of());
        protoId = SchemaRegistrySandbox.register(protoSubject, "PROTOBUF", PROTO, List.of());
        jsonId = SchemaRegistrySandbox.register(jsonSubject, "JSON", JSON_SCHEMA, List.of());
    }

    @AfterAll
    static void stop() throws Exception {
        agent.close();
    }

    @Test
    void avroIsFramedAndReadsBackWithAnIndependentDecoder() throws Exception {
        String typed = "{\"id\":\"p-1\",\"payer\":{\"name\":\"Ada\"},\"note\":\"gift\",\"amount\":123456789012345678.90,\"at\":\"2026-03-01T10:15:30.250Z\"}";
        byte[] written = produceAndReadBack(avroSubject, null, typed);
        assertEquals(avroId, ByteBuffer.wrap(written, 1, 4).getInt());
        String decoded = pythonAvro(AVRO, Arrays.copyOfRange(written, 5, written.length));
        assertEquals(Json.mapper().readTree("""
                {"id":"p-1","payer":{"name":"Ada"},"note":"gift","amount":"123456789012345678.90","at":"2026-03-01 10:15:30.250000+00:00"}"""),
                Json.mapper().readTree(decoded));
    }

    @Test
    void protobufIsFramedWithTheFirstMessagesIndexList() throws Exception {
        byte[] written = produceAndReadBack(protoSubject, 1, "{\"id\":\"c-1\",\"size\":{\"width\":30}}");
        assertEquals(protoId, ByteBuffer.wrap(written, 1, 4).getInt());
        CodedInputStream in = CodedInputStream.newInstance(written, 5, written.length - 5);
        assertEquals(0, in.readSInt32(), "the short index list of the first message");
        assertEquals((1 << 3) | 2, in.readTag());
        assertEquals("c-1", in.readString());
        assertEquals((2 << 3) | 2, in.readTag());
        CodedInputStream size = CodedInputStream.newInstance(in.readBytes().toByteArray());
        assertEquals(1 << 3, size.readTag());
        assertEquals(30, size.readInt32());
        assertTrue(in.isAtEnd());
    }

    /** The chosen message is written with its index list and decodes back as that message. */
    @Test
    void protobufWritesTheChosenMessageOfTheFile() throws Exception {
        String skeletons = "/api/v1/clusters/" + clusterId + "/schemas/subjects/" + protoSubject + "/versions/latest/skeleton";
        assertEquals(Json.mapper().readTree("[\"shop.Parcel\",\"shop.Parcel.Size\",\"shop.Label\"]"),
                agent.get(skeletons).json().get("messages"));
        assertEquals(Json.mapper().readTree("{\"text\":\"\"}"),
                Json.mapper().readTree(agent.get(skeletons + "?message=shop.Label").json().get("json").asText()));
        for (Object[] c : new Object[][] {
                {"shop.Label", "{\"text\":\"fragile\"}", new int[] {1, 1}},
                {"shop.Parcel.Size", "{\"width\":7}", new int[] {2, 0, 0}}}) {
            try (MessageTopic topic = MessageTopic.create(agent, clusterId, "schema-message", 1)) {
                Map<String, Object> body = MessageTopic.record(null, "NULL", (String) c[1], null, 0, null);
                body.put("valueSchema", Map.of("subject", protoSubject, "message", c[0]));
                Reply produced = topic.produce(body);
                assertEquals(201, produced.status(), produced.text());
                byte[] written = TopicRecords.all(topic.name).get(0).value();
                CodedInputStream in = CodedInputStream.newInstance(written, 5, written.length - 5);
                for (int expected : (int[]) c[2]) {
                    assertEquals(expected, in.readSInt32(), c[0] + " index list");
                }
                JsonNode decoded = topic.browse("position=EARLIEST&limit=1").json().get("records").get(0).get("valueSchema");
                assertEquals(Json.mapper().readTree((String) c[1]), Json.mapper().readTree(decoded.get("json").asText()));
            }
        }
        Reply unknown = produce(protoSubject, null, "shop.Nope", "{}");
        assertEquals(400, unknown.status(), unknown.text());
        assertTrue(unknown.json().get("message").asText().contains("message shop.Nope is not in the schema"), unknown.text());
        Reply notProtobuf = produce(jsonSubject, null, "shop.Label", "{\"sku\":\"A\"}");
        assertEquals(400, notProtobuf.status(), notProtobuf.text());
    }

    /** A key and a value, each with its own schema, in one record. */
    @Test
    void theKeyIsWrittenWithItsOwnSchema() throws Exception {
        try (MessageTopic topic = MessageTopic.create(agent, clusterId, "schema-key", 1)) {
            Map<String, Object> body = MessageTopic.record("{\"sku\":\"K-1\"}", "STRING", "{\"text\":\"v\"}", null, 0, null);
            body.put("keySchema", Map.of("subject", jsonSubject));
            body.put("valueSchema", Map.of("subject", protoSubject, "message", "shop.Label"));
            Reply produced = topic.produce(body);
            assertEquals(201, produced.status(), produced.text());
            JsonNode record = topic.browse("position=EARLIEST&limit=1").json().get("records").get(0);
            assertEquals("JSON_SCHEMA", record.get("keyFormat").asText(), record.toString());
            assertEquals(Json.mapper().readTree("{\"sku\":\"K-1\"}"), Json.mapper().readTree(record.get("keySchema").get("json").asText()));
            assertEquals("PROTOBUF", record.get("valueFormat").asText(), record.toString());
            Reply badKey = topic.produce(Map.of("key", "{\"stock\":1}", "keyEncoding", "STRING", "keySchema", Map.of("subject", jsonSubject),
                    "value", "x", "valueEncoding", "STRING"));
            assertEquals(400, badKey.status(), badKey.text());
            assertTrue(badKey.json().get("message").asText().startsWith("key"), badKey.text());
        }
    }

    @Test
    void jsonSchemaWritesTheValidatedJson() throws Exception {
        byte[] written = produceAndReadBack(jsonSubject, null, "{\"sku\":\"A-1\",\"stock\":3}");
        assertEquals(jsonId, ByteBuffer.wrap(written, 1, 4).getInt());
        assertArrayEquals("{\"sku\":\"A-1\",\"stock\":3}".getBytes(StandardCharsets.UTF_8),
                Arrays.copyOfRange(written, 5, written.length));
    }

    @Test
    void eachFormatsSkeletonIsTypedJsonThatProducesAsItIs() throws Exception {
        for (String[] c : new String[][] {
                {avroSubject, "AVRO", "{\"id\":\"\",\"payer\":{\"name\":\"\"},\"note\":null,\"amount\":\"0.00\",\"at\":\"1970-01-01T00:00:00Z\"}"},
                {protoSubject, "PROTOBUF", "{\"id\":\"\"}"},
                {jsonSubject, "JSON_SCHEMA", "{\"sku\":\"\",\"stock\":0}"}}) {
            Reply skeleton = agent.get("/api/v1/clusters/" + clusterId + "/schemas/subjects/" + c[0] + "/versions/latest/skeleton");
            assertEquals(200, skeleton.status(), skeleton.text());
            assertEquals(c[1], skeleton.json().get("format").asText());
            assertEquals(Json.mapper().readTree(c[2]), Json.mapper().readTree(skeleton.json().get("json").asText()), c[0]);
            produceAndReadBack(c[0], null, skeleton.json().get("json").asText());
        }
    }

    @Test
    void invalidTypedJsonIsRefusedNamingTheField() {
        String[][] cases = {
                {avroSubject, "{\"id\":\"p\",\"payer\":{},\"amount\":1,\"at\":0}", "value.payer.name is required"},
                {avroSubject, "{\"id\":\"p\",\"payer\":{\"name\":\"A\"},\"amount\":\"1.234\",\"at\":0}", "value.amount must be a number with at most 2 decimals"},
                {avroSubject, "{\"id\":7,\"payer\":{\"name\":\"A\"},\"amount\":1,\"at\":0}", "value.id must be a string"},
                {avroSubject, "{\"id\":\"p\",\"payer\":{\"name\":\"A\"},\"amount\":1,\"at\":0,\"extra\":1}", "value.extra is not a field of shop.Payment"},
                {protoSubject, "{\"id\":\"c\",\"nope\":1}", "nope"},
                {jsonSubject, "{\"stock\":-1}", "value"},
                {avroSubject, "not json", "value is not valid JSON"},
        };
        for (String[] c : cases) {
            Reply refused = produce(c[0], null, c[1]);
            assertEquals(400, refused.status(), c[1] + " -> " + refused.text());
            assertTrue(refused.json().get("message").asText().contains(c[2]), c[1] + " -> " + refused.text());
        }
    }

    /** The referenced schema comes from the registry, under a subject with a slash in it. */
    @Test
    void jsonSchemaReferencesToOtherSubjectsAreResolvedThroughTheRegistry() {
        String address = SchemaRegistrySandbox.uniqueSubject("shared/address");
        SchemaRegistrySandbox.call("POST", "/subjects/" + address.replace("/", "%2F") + "/versions", Map.of("schemaType", "JSON",
                "schema", "{\"type\":\"object\",\"properties\":{\"zip\":{\"type\":\"string\"}},\"required\":[\"zip\"]}"));
        String customer = SchemaRegistrySandbox.uniqueSubject("customer-value");
        SchemaRegistrySandbox.register(customer, "JSON", "{\"type\":\"object\",\"properties\":{\"home\":{\"$ref\":\"address.json\"}}}",
                List.of(SchemaRegistrySandbox.reference("address.json", address, 1)));
        produceAndReadBack(customer, null, "{\"home\":{\"zip\":\"1010\"}}");
        Reply refused = produce(customer, null, "{\"home\":{}}");
        assertEquals(400, refused.status(), refused.text());
        assertTrue(refused.json().get("message").asText().startsWith("value/home: required property 'zip'"), refused.text());
    }

    @Test
    void aJsonSchemasReferenceElsewhereIsNeverFetched() throws Exception {
        try (ServerSocket elsewhere = new ServerSocket(0, 50, InetAddress.getLoopbackAddress())) {
            String subject = SchemaRegistrySandbox.uniqueSubject("remote-ref-value");
            SchemaRegistrySandbox.register(subject, "JSON", "{\"type\":\"object\",\"properties\":{\"sku\":"
                    + "{\"$ref\":\"http://127.0.0.1:" + elsewhere.getLocalPort() + "/sku.json\"}}}", List.of());
            Reply refused = produce(subject, null, "{\"sku\":\"A-1\"}");
            assertEquals(400, refused.status(), refused.text());
            assertTrue(refused.json().get("message").asText().startsWith("The registered JSON Schema cannot be used"),
                    refused.text());
            // A connection attempt would wait in the backlog; none came.
            elsewhere.setSoTimeout(200);
            assertThrows(SocketTimeoutException.class, elsewhere::accept);
        }
    }

    private static Reply produce(String subject, Integer version, String typed) {
        return produce(subject, version, null, typed);
    }

    private static Reply produce(String subject, Integer version, String message, String typed) {
        try (MessageTopic topic = MessageTopic.create(agent, clusterId, "schema-refused", 1)) {
            Map<String, Object> body = body(topic, subject, version, typed);
            if (message != null) {
                body.put("valueSchema", Map.of("subject", subject, "message", message));
            }
            return topic.produce(body);
        }
    }

    private static Map<String, Object> body(MessageTopic topic, String subject, Integer version, String typed) {
        Map<String, Object> body = MessageTopic.record(null, "NULL", typed, null, 0, null);
        body.put("valueSchema", version == null ? Map.of("subject", subject) : Map.of("subject", subject, "version", version));
        return body;
    }

    private static byte[] produceAndReadBack(String subject, Integer version, String typed) {
        try (MessageTopic topic = MessageTopic.create(agent, clusterId, "schema-produce", 1)) {
            Reply produced = topic.produce(body(topic, subject, version, typed));
            assertEquals(201, produced.status(), produced.text());
            List<ConsumerRecord<byte[], byte[]>> records = TopicRecords.all(topic.name);
            assertEquals(1, records.size());
            return records.get(0).value();
        }
    }

    /** Debian's python3-avro (so Debian's own interpreter) reads the body: a decoder sharing no code with the agent's. */
    private static String pythonAvro(String schema, byte[] body) throws IOException, InterruptedException {
        Path bodyFile = Files.createTempFile("avro-body", ".bin");
        try {
            Files.write(bodyFile, body);
            Process python = new ProcessBuilder("/usr/bin/python3", "-c", """
                    import avro.io, avro.schema, io, json, sys
                    schema = avro.schema.parse(sys.argv[1])
                    with open(sys.argv[2], 'rb') as f:
                        datum = avro.io.DatumReader(schema).read(avro.io.BinaryDecoder(io.BytesIO(f.read())))
                    print(json.dumps(datum, default=str))
                    """, schema, bodyFile.toString()).redirectErrorStream(true).start();
            String out = new String(python.getInputStream().readAllBytes(), StandardCharsets.UTF_8);
            assertTrue(python.waitFor(30, TimeUnit.SECONDS) && python.exitValue() == 0, out);
            return out;
        } finally {
            Files.deleteIfExists(bodyFile);
        }
    }
}
