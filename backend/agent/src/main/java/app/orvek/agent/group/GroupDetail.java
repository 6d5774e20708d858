package app.orvek.agent.group;

import com.fasterxml.jackson.annotation.JsonUnwrapped;
import java.util.List;

/** One group in full: its summary, its members and every partition it has an offset on or is assigned. */
public record GroupDetail(
        @JsonUnwrapped GroupSummary summary,
        List<Member> members,
        List<PartitionOffset> offsets) {

    public record Member(
            String memberId,
            String groupInstanceId,
            String clientId,
            String host,
            List<AssignedPartition> assignment) {
    }

    public record AssignedPartition(String topic, int partition) {
    }

    /**
     * A partition's committed offset beside the log end. {@code committedOffset} is null for an
     * assigned partition nothing was committed on yet; {@code endOffset} and {@code lag} are null
     * when the partition could not be read (its topic was deleted); {@code owner} is null when no
     * member is assigned the partition.
     */
    public record PartitionOffset(
            String topic,
            int partition,
            Long committedOffset,
            Long endOffset,
            Long lag,
            Owner owner,
            String metadata) {
    }

    public record Owner(String memberId, String clientId, String host) {
    }
}
