package app.orvek.agent.group;

/**
 * A group's place on one partition: the offset it committed, or for a share group the share-partition
 * start offset (below it every record is done with). A consumer's lag is the log end minus its offset;
 * a share group's lag counts records still to be delivered or acknowledged, which only the broker knows,
 * so it is the broker's figure or null.
 */
record GroupOffset(long offset, String metadata, boolean share, Long shareLag) {

    static GroupOffset committed(long offset, String metadata) {
        return new GroupOffset(offset, metadata == null || metadata.isEmpty() ? null : metadata, false, null);
    }

    static GroupOffset shareStart(long startOffset, Long brokerLag) {
        return new GroupOffset(startOffset, null, true, brokerLag);
    }

    /** Never negative: an offset past the end (after a truncation) has nothing left to read. */
    Long lag(Long end) {
        if (share) {
            return shareLag;
        }
        return end == null ? null : Math.max(0, end - offset);
    }
}
