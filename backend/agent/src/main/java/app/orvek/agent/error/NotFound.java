package app.orvek.agent.error;

/** A cluster, topic or partition that does not exist. */
public final class NotFound extends AgentException {
    public NotFound(String message) {
        super(404, message);
    }

    public NotFound(String message, Throwable cause) {
        super(404, message, cause);
    }
}
