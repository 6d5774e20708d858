package app.orvek.agent.error;

/** The cluster refused the operation for lack of rights. */
public final class Forbidden extends AgentException {
    public Forbidden(String message) {
        super(403, message);
    }

    public Forbidden(String message, Throwable cause) {
        super(403, message, cause);
    }
}
