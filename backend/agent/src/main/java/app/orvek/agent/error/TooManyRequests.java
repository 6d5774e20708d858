package app.orvek.agent.error;

/** A limit on open resources (such as event streams) is reached; the client may retry once one ends. */
public final class TooManyRequests extends AgentException {
    public TooManyRequests(String message) {
        super(429, message);
    }
}
