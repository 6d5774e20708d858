package app.orvek.agent.api;

import app.orvek.agent.error.BadRequest;
import java.util.List;
import java.util.Map;

/** A change of topic or broker configuration: values to write and keys to put back on their defaults. */
public record ConfigUpdate(Map<String, String> set, List<String> reset) {

    /** The same change with absent lists as empty ones; a malformed or contradictory change is a 400. */
    public ConfigUpdate checked() {
        Map<String, String> values = values(set, "set");
        List<String> keys = reset == null ? List.of() : reset;
        for (String key : keys) {
            if (key == null || key.isBlank()) {
                throw new BadRequest("reset must list configuration names");
            }
            if (values.containsKey(key)) {
                throw new BadRequest(key + " cannot be both set and reset");
            }
        }
        return new ConfigUpdate(values, List.copyOf(keys));
    }

    public boolean isEmpty() {
        return set.isEmpty() && reset.isEmpty();
    }

    /** Configuration values of a request body: names and values must be present. */
    public static Map<String, String> values(Map<String, String> given, String field) {
        if (given == null) {
            return Map.of();
        }
        for (Map.Entry<String, String> entry : given.entrySet()) {
            if (entry.getKey() == null || entry.getKey().isBlank()) {
                throw new BadRequest(field + " holds an empty configuration name");
            }
            if (entry.getValue() == null) {
                throw new BadRequest(field + "." + entry.getKey() + " must be a text value");
            }
        }
        return Map.copyOf(given);
    }
}
