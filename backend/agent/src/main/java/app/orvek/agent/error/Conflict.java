package app.orvek.agent.error;

/** The object to create exists already, or the object is in use (a consumer group with members). */
public final class Conflict extends AgentException {
    public Conflict(String message) {
        super(409, message);
    }

    public Conflict(String message, Throwable cause) {
        super(409, message, cause);
    }
}
