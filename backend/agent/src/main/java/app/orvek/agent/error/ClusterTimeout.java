package app.orvek.agent.error;

/** The cluster gave no answer before the deadline. */
public final class ClusterTimeout extends AgentException {
    public ClusterTimeout(String message) {
        super(504, message);
    }

    public ClusterTimeout(String message, Throwable cause) {
        super(504, message, cause);
    }
}
