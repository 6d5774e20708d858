package app.orvek.agent.schema;

import com.fasterxml.jackson.databind.JsonNode;
import app.orvek.agent.error.BadRequest;
import java.nio.ByteBuffer;
import java.util.List;

/** One parsed schema: turns a record body into JSON and typed JSON into a body. */
interface SchemaCodec {
    SchemaFormat format();

    /** The record body after the schema id, as compact JSON text; fails with the reason it cannot be read. */
    String decode(ByteBuffer body) throws Exception;

    /** The body to write after the schema id; bad input is a bad request naming the field under {@code path}. */
    byte[] encode(JsonNode json, String path);

    /** Typed JSON of the schema's shape with plain values, for a user to fill in; it encodes as it is. */
    JsonNode skeleton();

    /** The messages a body may hold, by full name, for formats that have several (Protobuf); else none. */
    default List<String> messages() {
        return List.of();
    }

    /** This schema writing message {@code name}; only formats with {@link #messages()} have a choice. */
    default SchemaCodec forMessage(String name) {
        throw new BadRequest("message applies to Protobuf schemas only; this one is " + format());
    }
}
