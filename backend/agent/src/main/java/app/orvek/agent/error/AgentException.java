package app.orvek.agent.error;

/** A failure whose message is meant for the user; the HTTP layer maps each kind to its status. */
public abstract class AgentException extends RuntimeException {
    protected AgentException(String message) {
        super(message);
    }

    protected AgentException(String message, Throwable cause) {
        super(message, cause);
    }
}
