package app.orvek.agent.error;

/** The cluster refused the operation for lack of rights. */
public final class Forbidden extends AgentException {
    public Forbidden(String message) {
        super(message);
    }

    public Forbidden(String message, Throwable cause) {
        super(message, cause);
    }
}
