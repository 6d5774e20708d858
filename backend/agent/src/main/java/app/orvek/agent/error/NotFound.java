package app.orvek.agent.error;

/** A cluster, topic or partition that does not exist. */
public final class NotFound extends AgentException {
    public NotFound(String message) {
        super(message);
    }

    public NotFound(String message, Throwable cause) {
        super(message, cause);
    }
}
