package app.orvek.agent.http;

import com.fasterxml.jackson.core.JsonProcessingException;
import io.javalin.json.JsonMapper;
import java.io.ByteArrayInputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.UncheckedIOException;
import java.lang.reflect.Type;

/** Javalin's JSON through the agent's mapper, which is only built when first needed. */
final class JavalinJson implements JsonMapper {

    @Override
    public String toJsonString(Object obj, Type type) {
        try {
            return Json.mapper().writeValueAsString(obj);
        } catch (JsonProcessingException e) {
            throw new IllegalStateException("Cannot write " + type.getTypeName() + " as JSON", e);
        }
    }

    /** UTF-8 bytes written straight from the objects: for large answers, no text copy to encode again. */
    @Override
    public InputStream toJsonStream(Object obj, Type type) {
        try {
            return new ByteArrayInputStream(Json.mapper().writeValueAsBytes(obj));
        } catch (JsonProcessingException e) {
            throw new IllegalStateException("Cannot write " + type.getTypeName() + " as JSON", e);
        }
    }

    @Override
    public <T> T fromJsonString(String json, Type type) {
        try {
            return Json.mapper().readValue(json, Json.mapper().constructType(type));
        } catch (JsonProcessingException e) {
            throw new UncheckedIOException(e);
        }
    }

    @Override
    public <T> T fromJsonStream(InputStream json, Type type) {
        try {
            return Json.mapper().readValue(json, Json.mapper().constructType(type));
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
    }
}
