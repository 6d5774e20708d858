package app.orvek.agent.search;

import app.orvek.agent.error.BadRequest;

/**
 * How imported or copied records are written: into the partition they came from or by key, with
 * their own timestamps or the time of writing, at most {@code rate} records a second (null: no limit).
 */
public record ImportOptions(boolean keepPartition, boolean keepTimestamps, Long rate) {
    static final long MAX_RATE = 1_000_000;

    public ImportOptions {
        if (rate != null && (rate < 1 || rate > MAX_RATE)) {
            throw new BadRequest("rate must be from 1 to " + MAX_RATE + " records a second");
        }
    }
}
