package app.orvek.agent.search;

import java.util.List;

/**
 * A running scan's figures: offsets read of the total, records matched (or copied), time since it
 * started, each partition's position, and the partition an exact key maps to when only it is read.
 */
public record ScanProgress(long scanned, long total, long matched, long elapsedMs, List<PartitionProgress> partitions,
                           Integer keyPartition) {
}
