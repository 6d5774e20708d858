package app.orvek.agent.api;

import com.fasterxml.jackson.annotation.JsonProperty;

/**
 * One configuration entry of a broker or topic; the value of a sensitive entry is never sent.
 * {@code source} says where the value comes from: DEFAULT, STATIC_BROKER, DYNAMIC_BROKER,
 * DYNAMIC_DEFAULT_BROKER, DYNAMIC_TOPIC and the like.
 */
public record ConfigEntry(
        String name,
        String value,
        String source,
        @JsonProperty("isDefault") boolean isDefault,
        boolean readOnly,
        boolean sensitive) {
}
