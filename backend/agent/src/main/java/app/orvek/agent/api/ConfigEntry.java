package app.orvek.agent.api;

import com.fasterxml.jackson.annotation.JsonProperty;

/** One configuration entry of a broker or topic; the value of a sensitive entry is never sent. */
public record ConfigEntry(
        String name,
        String value,
        @JsonProperty("isDefault") boolean isDefault,
        boolean readOnly,
        boolean sensitive) {
}
