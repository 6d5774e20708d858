package app.orvek.agent.error;

/** A failure whose message is meant for the user, with the HTTP status that answers it. */
public abstract class AgentException extends RuntimeException {
    private final int status;

    protected AgentException(int status, String message) {
        super(message);
        this.status = status;
    }

    protected AgentException(int status, String message, Throwable cause) {
        super(message, cause);
        this.status = status;
    }

    /** The HTTP status code of the answer. */
    public int status() {
        return status;
    }
}
