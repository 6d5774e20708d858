package app.orvek.agent.api;

import app.orvek.agent.error.BadRequest;
import java.util.List;
import java.util.Map;

/** A change of topic or broker configuration: values to write and keys to put back on their defaults. */
public record ConfigUpdate(Map<String, String> set, List<String> reset) {

    /** Absent lists read as empty ones; a malformed or contradictory change is refused as it is read (400). */
    public ConfigUpdate {
        set = values(set, "set");
        reset = reset == null ? List.of() : reset;
        for (String key : reset) {
            if (key == null || key.isBlank()) {
                throw new BadRequest("reset must list configuration names");
            }
            if (set.containsKey(key)) {
                throw new BadRequest(key + " cannot be both set and reset");
            }
        }
        reset = List.copyOf(reset);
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
