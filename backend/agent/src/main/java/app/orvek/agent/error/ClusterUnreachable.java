package app.orvek.agent.error;

/** The cluster failed the call: unreachable, authentication or TLS failure, or an unexpected error. */
public final class ClusterUnreachable extends AgentException {
    public ClusterUnreachable(String message) {
        super(502, message);
    }

    public ClusterUnreachable(String message, Throwable cause) {
        super(502, message, cause);
    }
}
