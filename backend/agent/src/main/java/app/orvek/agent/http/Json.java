package app.orvek.agent.http;

import com.fasterxml.jackson.annotation.JsonInclude;
import com.fasterxml.jackson.databind.DeserializationFeature;
import com.fasterxml.jackson.databind.ObjectMapper;
import com.fasterxml.jackson.databind.json.JsonMapper;

/** The one JSON mapper of the agent, built on first use (it is costly, and start-up time matters). */
public final class Json {
    private Json() {
    }

    public static ObjectMapper mapper() {
        return Holder.MAPPER;
    }

    private static final class Holder {
        static final ObjectMapper MAPPER = JsonMapper.builder()
                // Absent values are written as null: clients rely on every field being present.
                .serializationInclusion(JsonInclude.Include.ALWAYS)
                // Clients may send fields this version does not know; they are ignored, not refused.
                .disable(DeserializationFeature.FAIL_ON_UNKNOWN_PROPERTIES)
                // A float where an integer belongs is bad input, not something to round.
                .enable(DeserializationFeature.FAIL_ON_NULL_FOR_PRIMITIVES)
                .disable(DeserializationFeature.ACCEPT_FLOAT_AS_INT)
                .build();
    }
}
