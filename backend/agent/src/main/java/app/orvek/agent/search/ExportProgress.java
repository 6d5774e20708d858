package app.orvek.agent.search;

/**
 * How far an export's download has come: lines and bytes written, the offsets in its range (an
 * upper bound of its lines), and once done, why it ended early if it did.
 */
record ExportProgress(long lines, long bytes, long total, boolean done, String error) {
}
