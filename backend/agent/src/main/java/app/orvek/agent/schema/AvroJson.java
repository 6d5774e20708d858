package app.orvek.agent.schema;

import app.orvek.agent.error.BadRequest;
import app.orvek.agent.http.Json;
import com.fasterxml.jackson.core.JsonGenerator;
import com.fasterxml.jackson.databind.JsonNode;
import java.io.IOException;
import java.io.StringWriter;
import java.math.BigDecimal;
import java.math.BigInteger;
import java.math.RoundingMode;
import java.nio.ByteBuffer;
import java.time.Instant;
import java.time.LocalDate;
import java.time.LocalTime;
import java.time.format.DateTimeParseException;
import java.time.temporal.ChronoUnit;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Base64;
import java.util.Iterator;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import org.apache.avro.LogicalType;
import org.apache.avro.LogicalTypes;
import org.apache.avro.Schema;
import org.apache.avro.generic.GenericData;
import org.apache.avro.generic.GenericFixed;
import org.apache.avro.generic.GenericRecord;

/**
 * Avro data as plain JSON and back: unions are not wrapped, bytes are Base64, decimals exact text (a JSON
 * number would lose digits in a page's double), dates, times and timestamps ISO 8601 text (numbers are
 * accepted too for all of them when writing).
 */
final class AvroJson {
    private AvroJson() {
    }

    /** The compact JSON text of {@code datum}, written straight out: a browse decodes hundreds of records. */
    static String text(Object datum, Schema schema) throws IOException {
        StringWriter text = new StringWriter(256);
        try (JsonGenerator json = Json.mapper().getFactory().createGenerator(text)) {
            write(datum, schema, json);
        }
        return text.toString();
    }

    private static void write(Object datum, Schema schema, JsonGenerator json) throws IOException {
        LogicalType logical = schema.getLogicalType();
        switch (schema.getType()) {
            case RECORD -> {
                json.writeStartObject();
                GenericRecord record = (GenericRecord) datum;
                for (Schema.Field field : schema.getFields()) {
                    json.writeFieldName(field.name());
                    write(record.get(field.pos()), field.schema(), json);
                }
                json.writeEndObject();
            }
            case UNION -> write(datum, schema.getTypes().get(GenericData.get().resolveUnion(schema, datum)), json);
            case ARRAY -> {
                json.writeStartArray();
                for (Object item : (Iterable<?>) datum) {
                    write(item, schema.getElementType(), json);
                }
                json.writeEndArray();
            }
            case MAP -> {
                json.writeStartObject();
                for (Map.Entry<?, ?> entry : ((Map<?, ?>) datum).entrySet()) {
                    json.writeFieldName(entry.getKey().toString());
                    write(entry.getValue(), schema.getValueType(), json);
                }
                json.writeEndObject();
            }
            case ENUM, STRING -> json.writeString(datum.toString());
            case FIXED -> json.writeString(bytesText(((GenericFixed) datum).bytes(), logical));
            case BYTES -> {
                ByteBuffer buffer = ((ByteBuffer) datum).duplicate();
                byte[] bytes = new byte[buffer.remaining()];
                buffer.get(bytes);
                json.writeString(bytesText(bytes, logical));
            }
            case INT -> {
                int value = (Integer) datum;
                if (logical instanceof LogicalTypes.Date) {
                    json.writeString(LocalDate.ofEpochDay(value).toString());
                } else if (logical instanceof LogicalTypes.TimeMillis) {
                    json.writeString(LocalTime.ofNanoOfDay(value * 1_000_000L).toString());
                } else {
                    json.writeNumber(value);
                }
            }
            case LONG -> {
                long value = (Long) datum;
                if (logical instanceof LogicalTypes.TimestampMillis) {
                    json.writeString(Instant.ofEpochMilli(value).toString());
                } else if (logical instanceof LogicalTypes.TimestampMicros) {
                    json.writeString(Instant.EPOCH.plus(value, ChronoUnit.MICROS).toString());
                } else if (logical instanceof LogicalTypes.TimeMicros) {
                    json.writeString(LocalTime.ofNanoOfDay(value * 1_000L).toString());
                } else {
                    json.writeNumber(value);
                }
            }
            case FLOAT -> json.writeNumber((Float) datum);
            case DOUBLE -> json.writeNumber((Double) datum);
            case BOOLEAN -> json.writeBoolean((Boolean) datum);
            case NULL -> json.writeNull();
        }
    }

    private static String bytesText(byte[] bytes, LogicalType logical) {
        if (logical instanceof LogicalTypes.Decimal decimal) {
            return new BigDecimal(new BigInteger(bytes), decimal.getScale()).toPlainString();
        }
        return Base64.getEncoder().encodeToString(bytes);
    }

    /** The datum for {@code json}; a mismatch is a bad request naming the member by its path. */
    static Object fromJson(JsonNode json, Schema schema, String path) {
        LogicalType logical = schema.getLogicalType();
        return switch (schema.getType()) {
            case RECORD -> record(json, schema, path);
            case UNION -> union(json, schema, path);
            case ARRAY -> {
                expect(json.isArray(), path, "an array");
                List<Object> items = new ArrayList<>();
                for (int i = 0; i < json.size(); i++) {
                    items.add(fromJson(json.get(i), schema.getElementType(), path + "[" + i + "]"));
                }
                yield new GenericData.Array<>(schema, items);
            }
            case MAP -> {
                expect(json.isObject(), path, "an object");
                Map<String, Object> map = new LinkedHashMap<>();
                json.fields().forEachRemaining(e -> map.put(e.getKey(), fromJson(e.getValue(), schema.getValueType(),
                        path + "." + e.getKey())));
                yield map;
            }
            case ENUM -> {
                expect(json.isTextual() && schema.hasEnumSymbol(json.asText()), path, "one of " + schema.getEnumSymbols());
                yield new GenericData.EnumSymbol(schema, json.asText());
            }
            case STRING -> {
                expect(json.isTextual(), path, "a string");
                yield json.asText();
            }
            case FIXED -> {
                byte[] bytes = bytes(json, logical, path, schema.getFixedSize());
                expect(bytes.length == schema.getFixedSize(), path, schema.getFixedSize() + " bytes");
                yield new GenericData.Fixed(schema, bytes);
            }
            case BYTES -> ByteBuffer.wrap(bytes(json, logical, path, -1));
            case INT -> {
                if (logical instanceof LogicalTypes.Date && json.isTextual()) {
                    yield parsed(() -> (int) LocalDate.parse(json.asText()).toEpochDay(), path, "a date (yyyy-mm-dd)");
                }
                if (logical instanceof LogicalTypes.TimeMillis && json.isTextual()) {
                    yield parsed(() -> (int) (LocalTime.parse(json.asText()).toNanoOfDay() / 1_000_000), path, "a time (hh:mm:ss)");
                }
                expect(json.isIntegralNumber() && json.canConvertToInt(), path, "a 32-bit integer");
                yield json.intValue();
            }
            case LONG -> {
                if (json.isTextual() && (logical instanceof LogicalTypes.TimestampMillis || logical instanceof LogicalTypes.TimestampMicros)) {
                    Instant at = parsed(() -> Instant.parse(json.asText()), path, "an ISO 8601 instant");
                    yield logical instanceof LogicalTypes.TimestampMillis ? at.toEpochMilli() : ChronoUnit.MICROS.between(Instant.EPOCH, at);
                }
                if (json.isTextual() && logical instanceof LogicalTypes.TimeMicros) {
                    yield parsed(() -> LocalTime.parse(json.asText()).toNanoOfDay() / 1_000, path, "a time (hh:mm:ss)");
                }
                expect(json.isIntegralNumber() && json.canConvertToLong(), path, "a 64-bit integer");
                yield json.longValue();
            }
            case FLOAT -> {
                expect(json.isNumber(), path, "a number");
                yield json.floatValue();
            }
            case DOUBLE -> {
                expect(json.isNumber(), path, "a number");
                yield json.doubleValue();
            }
            case BOOLEAN -> {
                expect(json.isBoolean(), path, "true or false");
                yield json.booleanValue();
            }
            case NULL -> {
                expect(json.isNull(), path, "null");
                yield null;
            }
        };
    }

    private static GenericRecord record(JsonNode json, Schema schema, String path) {
        expect(json.isObject(), path, "an object (record " + schema.getName() + ")");
        GenericData.Record record = new GenericData.Record(schema);
        for (Schema.Field field : schema.getFields()) {
            JsonNode member = json.get(field.name());
            if (member != null) {
                record.put(field.pos(), fromJson(member, field.schema(), path + "." + field.name()));
            } else if (field.hasDefaultValue()) {
                record.put(field.pos(), GenericData.get().deepCopy(field.schema(), GenericData.get().getDefaultValue(field)));
            } else {
                throw new BadRequest(path + "." + field.name() + " is required");
            }
        }
        for (Iterator<String> names = json.fieldNames(); names.hasNext(); ) {
            String name = names.next();
            if (schema.getField(name) == null) {
                throw new BadRequest(path + "." + name + " is not a field of " + schema.getFullName());
            }
        }
        return record;
    }

    /** The first branch the value fits, in the schema's order. */
    private static Object union(JsonNode json, Schema schema, String path) {
        BadRequest first = null;
        for (Schema branch : schema.getTypes()) {
            try {
                return fromJson(json, branch, path);
            } catch (BadRequest e) {
                first = first == null ? e : first;
            }
        }
        List<String> names = schema.getTypes().stream().map(Schema::getName).toList();
        throw new BadRequest(path + " fits none of " + names + (first == null ? "" : " (" + first.getMessage() + ")"));
    }

    private static byte[] bytes(JsonNode json, LogicalType logical, String path, int fixedSize) {
        if (logical instanceof LogicalTypes.Decimal decimal) {
            expect(json.isNumber() || json.isTextual(), path, "a decimal number");
            BigDecimal value = parsed(() -> new BigDecimal(json.asText()), path, "a decimal number");
            BigDecimal scaled = parsed(() -> value.setScale(decimal.getScale(), RoundingMode.UNNECESSARY), path,
                    "a number with at most " + decimal.getScale() + " decimals");
            expect(scaled.precision() <= decimal.getPrecision(), path, "at most " + decimal.getPrecision() + " digits");
            byte[] unscaled = scaled.unscaledValue().toByteArray();
            if (fixedSize < 0) {
                return unscaled;
            }
            byte[] padded = new byte[fixedSize];
            Arrays.fill(padded, (byte) (scaled.signum() < 0 ? 0xFF : 0));
            System.arraycopy(unscaled, 0, padded, fixedSize - unscaled.length, unscaled.length);
            return padded;
        }
        expect(json.isTextual(), path, "Base64 text");
        return parsed(() -> Base64.getDecoder().decode(json.asText()), path, "Base64 text");
    }

    private interface Parse<T> {
        T run();
    }

    private static <T> T parsed(Parse<T> parse, String path, String what) {
        try {
            return parse.run();
        } catch (DateTimeParseException | IllegalArgumentException | ArithmeticException e) {
            throw new BadRequest(path + " must be " + what);
        }
    }

    private static void expect(boolean ok, String path, String what) {
        if (!ok) {
            throw new BadRequest(path + " must be " + what);
        }
    }
}
