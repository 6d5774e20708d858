package app.orvek.agent.search;

import app.orvek.agent.error.BadRequest;

/**
 * Which offsets a scan reads: one partition or all, from an offset or a time (or the last
 * {@code lastPerPartition} offsets of each partition), up to a time or the end as it is when the scan starts.
 */
public record RangeSelection(Integer partition, Long fromOffset, Long from, Long to, Long lastPerPartition) {
    public RangeSelection {
        requireNotNegative(partition == null ? null : partition.longValue(), "partition");
        requireNotNegative(fromOffset, "fromOffset");
        requireNotNegative(from, "from");
        requireNotNegative(to, "to");
        if (lastPerPartition != null && lastPerPartition < 1) {
            throw new BadRequest("the number of latest records must be 1 or more");
        }
        int starts = (fromOffset != null ? 1 : 0) + (from != null ? 1 : 0) + (lastPerPartition != null ? 1 : 0);
        if (starts > 1) {
            throw new BadRequest("give one start: fromOffset, from (a time) or the latest records, not several");
        }
        if (from != null && to != null && from > to) {
            throw new BadRequest("from must not be later than to");
        }
    }

    static RangeSelection everything() {
        return new RangeSelection(null, null, null, null, null);
    }

    private static void requireNotNegative(Long value, String name) {
        if (value != null && value < 0) {
            throw new BadRequest(name + " must be 0 or more");
        }
    }
}
