package app.orvek.agent.search;

import app.orvek.agent.schema.RecordDecoder;
import app.orvek.agent.store.Registration;
import java.util.List;

/**
 * A scan fixed before it starts: the offset ranges (ends captured then, so a scan of a busy topic
 * finishes), the time window records must fall in, for an exact key the partition it maps to, and how
 * the cluster's framed records decode.
 */
record ScanPlan(Registration registration, String topic, List<PartitionRange> ranges, Long fromTime, Long toTime,
                Integer keyPartition, RecordDecoder decoder) {
    long total() {
        return ranges.stream().mapToLong(PartitionRange::size).sum();
    }

    boolean inTime(long timestamp) {
        return (fromTime == null || timestamp >= fromTime) && (toTime == null || timestamp <= toTime);
    }
}
