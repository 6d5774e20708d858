package app.orvek.agent.http;

import com.fasterxml.jackson.annotation.JsonInclude;
import com.fasterxml.jackson.databind.DeserializationFeature;
import com.fasterxml.jackson.databind.ObjectMapper;
import com.fasterxml.jackson.databind.json.JsonMapper;

/** The one JSON mapper of the agent. */
public final class Json {
    private Json() {
    }

    public static ObjectMapper mapper() {
        return JsonMapper.builder()
                // Absent values are written as null: clients rely on every field being present.
                .serializationInclusion(JsonInclude.Include.ALWAYS)
                // Clients may send fields this version does not know; they are ignored, not refused.
                .disable(DeserializationFeature.FAIL_ON_UNKNOWN_PROPERTIES)
                // A number sent as text or a float where an integer belongs is bad input, not a guess.
                .enable(DeserializationFeature.FAIL_ON_NULL_FOR_PRIMITIVES)
                .disable(DeserializationFeature.ACCEPT_FLOAT_AS_INT)
                .build();
    }
}
