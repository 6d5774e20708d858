package app.orvek.agent.schema;

import static org.junit.jupiter.api.Assertions.assertEquals;

import app.orvek.agent.http.Json;
import com.fasterxml.jackson.databind.JsonNode;
import java.math.BigDecimal;
import java.nio.ByteBuffer;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.stream.Stream;
import org.apache.avro.Conversions;
import org.apache.avro.LogicalTypes;
import org.apache.avro.Schema;
import org.apache.avro.generic.GenericData;
import org.apache.avro.util.Utf8;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/** The JSON text an Avro datum is shown as, for every type and the logical types the agent renders as text. */
class AvroJsonTest {

    static Stream<Arguments> values() {
        Schema decimalBytes = LogicalTypes.decimal(20, 3).addToSchema(Schema.create(Schema.Type.BYTES));
        Schema decimalFixed = LogicalTypes.decimal(9, 2).addToSchema(Schema.createFixed("Price", null, "shop", 4));
        Schema fixed = Schema.createFixed("Id", null, "shop", 3);
        Schema status = Schema.createEnum("Status", null, "shop", List.of("NEW", "PAID"));
        Map<Utf8, Object> counts = new LinkedHashMap<>();
        counts.put(new Utf8("a"), 1);
        counts.put(new Utf8("b\"c"), 2);
        return Stream.of(
                Arguments.of("\"string\"", new Utf8("say \"hi\"\n\u00e9\u2603"), "\"say \\\"hi\\\"\\n\u00e9\u2603\""),
                Arguments.of("\"int\"", 42, "42"),
                Arguments.of("\"long\"", Long.MIN_VALUE, "-9223372036854775808"),
                Arguments.of("\"float\"", 1.5f, "1.5"),
                Arguments.of("\"double\"", 0.1, "0.1"),
                Arguments.of("\"boolean\"", true, "true"),
                Arguments.of("\"null\"", null, "null"),
                Arguments.of("\"bytes\"", ByteBuffer.wrap(new byte[] {0, (byte) 0xff, 'A'}), "\"AP9B\""),
                Arguments.of(fixed.toString(), new GenericData.Fixed(fixed, new byte[] {1, 2, 3}), "\"AQID\""),
                Arguments.of(decimalBytes.toString(), new Conversions.DecimalConversion().toBytes(
                        new BigDecimal("12345678901234567.891"), decimalBytes, decimalBytes.getLogicalType()), "\"12345678901234567.891\""),
                Arguments.of(decimalFixed.toString(), new Conversions.DecimalConversion().toFixed(
                        new BigDecimal("-12.50"), decimalFixed, decimalFixed.getLogicalType()), "\"-12.50\""),
                Arguments.of("{\"type\":\"int\",\"logicalType\":\"date\"}", 20_513, "\"2026-03-01\""),
                Arguments.of("{\"type\":\"int\",\"logicalType\":\"time-millis\"}", 36_930_250, "\"10:15:30.250\""),
                Arguments.of("{\"type\":\"long\",\"logicalType\":\"time-micros\"}", 36_930_000_001L, "\"10:15:30.000001\""),
                Arguments.of("{\"type\":\"long\",\"logicalType\":\"timestamp-millis\"}", 1_772_360_130_250L, "\"2026-03-01T10:15:30.250Z\""),
                Arguments.of("{\"type\":\"long\",\"logicalType\":\"timestamp-micros\"}", 1_772_360_130_250_001L,
                        "\"2026-03-01T10:15:30.250001Z\""),
                Arguments.of(status.toString(), new GenericData.EnumSymbol(status, "PAID"), "\"PAID\""),
                Arguments.of("{\"type\":\"array\",\"items\":[\"null\",\"int\"]}", List.of(1, 2), "[1,2]"),
                Arguments.of("{\"type\":\"map\",\"values\":\"int\"}", counts, "{\"a\":1,\"b\\\"c\":2}"),
                Arguments.of("[\"null\",\"string\"]", null, "null"),
                Arguments.of("[\"null\",\"string\"]", new Utf8("x"), "\"x\""));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("values")
    void eachTypeIsWrittenAsPlainJson(String schema, Object datum, String expected) throws Exception {
        assertEquals(expected, AvroJson.text(datum, new Schema.Parser().parse(schema)));
    }

    @Test
    void aDecodedBodyIsCompactJsonInFieldOrderAndTheSkeletonEncodes() throws Exception {
        AvroCodec codec = AvroCodec.parse("""
                {"type":"record","name":"Order","namespace":"shop","fields":[
                  {"name":"id","type":"string"},
                  {"name":"customer","type":{"type":"record","name":"Customer","fields":[
                    {"name":"name","type":"string"},{"name":"email","type":["null","string"],"default":null}]}},
                  {"name":"at","type":{"type":"long","logicalType":"timestamp-millis"}}]}""", List.of());
        String text = "{\"id\":\"o-1\",\"customer\":{\"name\":\"Ada\",\"email\":null},\"at\":\"2026-03-01T10:15:30.250Z\"}";

        assertEquals(text, codec.decode(ByteBuffer.wrap(codec.encode(Json.mapper().readTree(text), "value"))));
        JsonNode skeleton = codec.skeleton();
        assertEquals(List.of("id", "customer", "at"), skeleton.properties().stream().map(Map.Entry::getKey).toList());
        assertEquals(skeleton.toString(), codec.decode(ByteBuffer.wrap(codec.encode(skeleton, "value"))));
    }
}
