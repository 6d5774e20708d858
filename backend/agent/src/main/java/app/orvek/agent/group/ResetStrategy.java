package app.orvek.agent.group;

/** Where an offset reset moves each partition. */
public enum ResetStrategy {
    /** The partition's first offset. */
    EARLIEST,
    /** The log end: nothing left to read. */
    LATEST,
    /** The first record at or after {@code timestamp}; the log end when there is none. */
    TIMESTAMP,
    /** The given {@code offset}. */
    OFFSET,
    /** The committed offset moved by {@code shift} (negative moves back). */
    SHIFT
}
