package app.orvek.agent.search;

/** How far a scan has read one partition: offsets from {@code start} to {@code end}, next at {@code position}. */
public record PartitionProgress(int partition, long start, long position, long end) {
}
