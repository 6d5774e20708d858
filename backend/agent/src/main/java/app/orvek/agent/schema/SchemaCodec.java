package app.orvek.agent.schema;

import com.fasterxml.jackson.databind.JsonNode;
import java.nio.ByteBuffer;

/** One parsed schema: turns a record body into JSON and typed JSON into a body. */
interface SchemaCodec {
    SchemaFormat format();

    /** The record body after the schema id, as JSON; fails with the reason it cannot be read. */
    JsonNode decode(ByteBuffer body) throws Exception;

    /** The body to write after the schema id; bad input is a bad request naming the field under {@code path}. */
    byte[] encode(JsonNode json, String path);

    /** Typed JSON of the schema's shape with plain values, for a user to fill in; it encodes as it is. */
    JsonNode skeleton();
}
