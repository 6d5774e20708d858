package app.orvek.agent.http;

import app.orvek.agent.api.EventSink;
import app.orvek.agent.error.Quietly;
import io.javalin.http.sse.SseClient;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.util.List;

/** The event sink of a server-sent event stream; one writer at a time, since a stream's threads share it. */
final class SseEventSink implements EventSink {
    private static final byte[] DATA = "data: ".getBytes(StandardCharsets.UTF_8);
    private static final byte[] EVENT_END = "\n\n".getBytes(StandardCharsets.UTF_8);
    /** A first guess at one event's size, so a batch's buffer seldom grows. */
    private static final int EVENT_BYTES = 512;

    private final SseClient client;

    SseEventSink(SseClient client) {
        this.client = client;
        // The response stays open after the opening handler returns, until close().
        client.keepAlive();
        ClientDisconnect.watch(client.ctx().req(), this::close);
    }

    @Override
    public synchronized boolean send(String event, Object data) {
        if (!client.terminated()) {
            client.sendEvent(event, data);
        }
        return !client.terminated();
    }

    @Override
    public synchronized boolean send(Object data) {
        if (!client.terminated()) {
            client.sendData(data);
        }
        return !client.terminated();
    }

    /** Writes the events straight to the response: the client's emitter flushes after every one. */
    @Override
    public synchronized boolean sendAll(List<?> data) {
        if (client.terminated()) {
            return false;
        }
        ByteArrayOutputStream events = new ByteArrayOutputStream(EVENT_BYTES * data.size());
        try {
            for (Object item : data) {
                // The compact JSON holds no line break, so each event is one data line.
                events.write(DATA);
                Json.mapper().writeValue(events, item);
                events.write(EVENT_END);
            }
            events.writeTo(client.ctx().res().getOutputStream());
            client.ctx().res().flushBuffer();
        } catch (IOException e) {
            // The client is gone: closing runs what waits for that, as a failed emit does.
            client.close();
        }
        return !client.terminated();
    }

    @Override
    public synchronized boolean comment(String text) {
        if (!client.terminated()) {
            client.sendComment(text);
        }
        return !client.terminated();
    }

    @Override
    public void onClientGone(Runnable action) {
        client.onClose(action);
    }

    @Override
    public synchronized void close() {
        Quietly.close(client::close, "an event stream");
    }
}
