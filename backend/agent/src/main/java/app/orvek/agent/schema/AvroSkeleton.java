package app.orvek.agent.schema;

import java.nio.ByteBuffer;
import java.util.List;
import java.util.Map;
import org.apache.avro.Schema;
import org.apache.avro.generic.GenericData;

/** A datum of a schema with plain values: empty text, zeros, the first symbol, one item per array, unions' first branch. */
final class AvroSkeleton {
    private AvroSkeleton() {
    }

    static Object of(Schema schema) {
        return switch (schema.getType()) {
            case RECORD -> {
                GenericData.Record record = new GenericData.Record(schema);
                for (Schema.Field field : schema.getFields()) {
                    record.put(field.pos(), of(field.schema()));
                }
                yield record;
            }
            case UNION -> of(schema.getTypes().get(0));
            case ARRAY -> new GenericData.Array<>(schema, List.of(of(schema.getElementType())));
            case MAP -> Map.of("key", of(schema.getValueType()));
            case ENUM -> new GenericData.EnumSymbol(schema, schema.getEnumSymbols().get(0));
            case FIXED -> new GenericData.Fixed(schema, new byte[schema.getFixedSize()]);
            case BYTES -> ByteBuffer.wrap(new byte[1]);
            case STRING -> "";
            case INT -> 0;
            case LONG -> 0L;
            case FLOAT -> 0f;
            case DOUBLE -> 0d;
            case BOOLEAN -> false;
            case NULL -> null;
        };
    }
}
