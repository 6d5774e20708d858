package app.orvek.agent.error;

/** The request is invalid: a missing, malformed or out-of-range value. */
public final class BadRequest extends AgentException {
    public BadRequest(String message) {
        super(400, message);
    }

    public BadRequest(String message, Throwable cause) {
        super(400, message, cause);
    }
}
