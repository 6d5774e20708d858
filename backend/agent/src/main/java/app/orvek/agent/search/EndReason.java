package app.orvek.agent.search;

/** Why a scan ended. */
public enum EndReason {
    /** Every offset of the range was read. */
    COMPLETED,
    /** The most matches (or records) asked for were found. */
    LIMIT,
    /** The client left, the cluster's registration changed or the agent stopped. */
    CANCELLED,
    /** The search ran for its whole time budget. */
    TIMEOUT,
    /** The cluster or the target failed; the message says how. */
    FAILED
}
