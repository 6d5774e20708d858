package app.orvek.agent.http;

import app.orvek.agent.api.EventSink;
import app.orvek.agent.error.Quietly;
import io.javalin.http.sse.SseClient;

/** The event sink of a server-sent event stream; one writer at a time, since a stream's threads share it. */
final class SseEventSink implements EventSink {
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
