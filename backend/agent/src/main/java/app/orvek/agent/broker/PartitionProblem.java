package app.orvek.agent.broker;

import app.orvek.agent.error.BadRequest;
import java.util.Arrays;
import java.util.Locale;

/** What the health page counts and lists: partitions short of replicas, of in-sync replicas, of a leader, of their preferred leader. */
public enum PartitionProblem {
    UNDER_REPLICATED, UNDER_MIN_ISR, OFFLINE, NOT_PREFERRED;

    static PartitionProblem parse(String kind) {
        if (kind == null || kind.isBlank()) {
            throw new BadRequest("kind is required: one of " + Arrays.toString(values()));
        }
        try {
            return valueOf(kind.trim().toUpperCase(Locale.ROOT));
        } catch (IllegalArgumentException e) {
            throw new BadRequest("kind must be one of " + Arrays.toString(values()));
        }
    }
}
