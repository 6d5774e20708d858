package app.orvek.agent.http;

import app.orvek.agent.api.StreamJob;
import io.javalin.http.Context;
import io.javalin.http.sse.SseClient;
import jakarta.servlet.http.HttpServletResponse;
import java.io.IOException;

/**
 * Turns a request into an open server-sent event stream. Javalin's own handler answers an empty
 * 200 unless the request's Accept names text/event-stream; a client that asks for the stream's
 * address gets the stream whatever it accepts.
 */
public final class EventStreamResponse {
    private EventStreamResponse() {
    }

    /** Opens the stream and starts the job behind it; a job whose stream cannot be opened is abandoned. */
    public static void open(Context ctx, StreamJob job) throws IOException {
        try {
            openFor(ctx, job);
        } catch (IOException | RuntimeException e) {
            job.abandon();
            throw e;
        }
    }

    private static void openFor(Context ctx, StreamJob job) throws IOException {
        HttpServletResponse response = ctx.res();
        response.setStatus(200);
        response.setCharacterEncoding("UTF-8");
        response.setContentType("text/event-stream");
        // The stream holds its connection to the end; it is never reused for another request.
        response.addHeader("Connection", "close");
        response.addHeader("Cache-Control", "no-cache");
        response.addHeader("X-Accel-Buffering", "no");
        response.flushBuffer();
        // No time limit: the stream lasts until the client leaves or the tail ends.
        ctx.async(config -> config.timeout = 0, () -> job.start(new SseEventSink(new SseClient(ctx))));
    }
}
