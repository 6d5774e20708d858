package app.orvek.agent.group;

import java.util.List;

/** What a reset does, or did when {@code dryRun} is false: each partition's offset before and after. */
public record ResetPlan(String groupId, boolean dryRun, List<Move> partitions) {

    /** {@code currentOffset} is null where the group had committed nothing. */
    public record Move(String topic, int partition, Long currentOffset, long newOffset) {
    }
}
