package app.orvek.agent.search;

/**
 * What an import wrote: records produced and failed, the first failure with its line (null when
 * none), and whether every line was read ({@code complete} false when a failure of the cluster stopped it).
 */
public record ImportResult(long produced, long failed, ImportFailure firstError, boolean complete) {

    /** A failure and the line, counted from 1, whose record it hit. */
    public record ImportFailure(long line, String message) {
    }
}
