package app.orvek.agent.message;

/** Offsets to read in one partition: from {@code start} inclusive to {@code end} exclusive. */
record OffsetRange(long start, long end) {
}
