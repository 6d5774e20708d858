package app.orvek.agent.api;

import java.util.List;

/**
 * Where a stream's events go: the event stream of the request that opened it. Calls may come from
 * several threads; each returns false once the client has gone.
 */
public interface EventSink {
    /** One named event whose data is the object as JSON. */
    boolean send(String event, Object data);

    /** One unnamed event (a client reads it as "message") whose data is the object as JSON. */
    boolean send(Object data);

    /**
     * Several unnamed events, each the object as JSON, written and flushed together: a fast stream
     * then costs one write per batch instead of one per event.
     */
    boolean sendAll(List<?> data);

    /** A comment, ignored by the client; writing it reveals a client that left. */
    boolean comment(String text);

    /** Runs once the client has gone. */
    void onClientGone(Runnable action);

    /** Ends the stream. */
    void close();
}
