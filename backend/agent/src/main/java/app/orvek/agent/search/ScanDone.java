package app.orvek.agent.search;

/**
 * How a search or copy ended, with its final figures; {@code produced} and {@code failed} are a
 * copy's (null for a search), {@code error} says what failed (null otherwise).
 */
public record ScanDone(EndReason reason, long scanned, long total, long matched, long elapsedMs, String error,
                       Long produced, Long failed) {
}
