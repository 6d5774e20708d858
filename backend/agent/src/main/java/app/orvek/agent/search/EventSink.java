package app.orvek.agent.search;

/**
 * Where a streamed job's events go: the event stream of the request that started it. Calls may
 * come from several threads; each returns false once the client has gone.
 */
interface EventSink {
    /** One named event whose data is the object as JSON. */
    boolean send(String event, Object data);

    /** A comment carrying nothing: writing it reveals a client that left. */
    boolean ping();

    /** Ends the stream. */
    void close();
}
