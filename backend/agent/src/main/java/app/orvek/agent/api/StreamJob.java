package app.orvek.agent.api;

/** A checked and planned job that runs behind an event stream once the stream is open. */
public interface StreamJob {
    /** Starts the job on threads of its own; returns at once. */
    void start(EventSink sink);

    /** Gives up a job whose stream could not be opened. */
    void abandon();
}
