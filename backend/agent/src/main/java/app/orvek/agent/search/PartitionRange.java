package app.orvek.agent.search;

/** The offsets of one partition a scan reads: from {@code start} inclusive to {@code end} exclusive. */
record PartitionRange(int partition, long start, long end) {
    long size() {
        return end - start;
    }
}
