package app.orvek.agent.search;

import io.javalin.http.sse.SseClient;
import org.slf4j.Logger;
import org.slf4j.LoggerFactory;

/** The event sink of a server-sent event stream; one writer at a time, since readers and the progress thread share it. */
final class SseEventSink implements EventSink {
    private static final Logger LOG = LoggerFactory.getLogger(SseEventSink.class);

    private final SseClient client;

    SseEventSink(SseClient client) {
        this.client = client;
        // The response stays open after the opening handler returns, until close().
        client.keepAlive();
    }

    @Override
    public synchronized boolean send(String event, Object data) {
        if (!client.terminated()) {
            client.sendEvent(event, data);
        }
        return !client.terminated();
    }

    @Override
    public synchronized boolean ping() {
        if (!client.terminated()) {
            client.sendComment("");
        }
        return !client.terminated();
    }

    @Override
    public synchronized void close() {
        try {
            client.close();
        } catch (RuntimeException e) {
            LOG.debug("Closing an event stream failed: {}", e.toString());
        }
    }
}
