package app.orvek.agent.message;

import app.orvek.agent.kafka.LogOffsets;
import java.util.Collection;
import java.util.HashMap;
import java.util.Map;
import java.util.Objects;
import org.apache.kafka.common.TopicPartition;

/**
 * The offsets a reader saw on its topic in earlier browses: first, end, and at the last time asked.
 * Only a guess where to start reading before the fresh offsets arrive; the read is kept only if the
 * fresh ones say the same.
 */
final class OffsetHints {
    private final Map<TopicPartition, Long> first = new HashMap<>();
    private final Map<TopicPartition, Long> end = new HashMap<>();
    private final Map<TopicPartition, Long> atTime = new HashMap<>();
    private Long timestamp;

    void remember(LogOffsets.Bounds bounds, Long askedTimestamp) {
        first.putAll(bounds.first());
        end.putAll(bounds.end());
        if (askedTimestamp != null) {
            if (!askedTimestamp.equals(timestamp)) {
                atTime.clear();
                timestamp = askedTimestamp;
            }
            atTime.putAll(bounds.atTime());
        }
    }

    /** The bounds last seen for these partitions, or null where any of them is not known. */
    LogOffsets.Bounds of(Collection<TopicPartition> partitions, Long askedTimestamp) {
        boolean timeKnown = askedTimestamp == null || (Objects.equals(askedTimestamp, timestamp) && atTime.keySet().containsAll(partitions));
        if (!timeKnown || !first.keySet().containsAll(partitions)) {
            return null;
        }
        return new LogOffsets.Bounds(only(first, partitions), only(end, partitions),
                askedTimestamp == null ? Map.of() : only(atTime, partitions));
    }

    private static Map<TopicPartition, Long> only(Map<TopicPartition, Long> offsets, Collection<TopicPartition> partitions) {
        Map<TopicPartition, Long> kept = new HashMap<>();
        partitions.forEach(p -> kept.put(p, offsets.get(p)));
        return kept;
    }
}
