package app.orvek.agent.http;

import jakarta.servlet.http.HttpServletRequest;
import java.io.IOException;
import java.nio.ByteBuffer;
import org.eclipse.jetty.ee10.servlet.ServletContextRequest;
import org.eclipse.jetty.io.EndPoint;
import org.eclipse.jetty.util.BufferUtil;
import org.eclipse.jetty.util.Callback;

/**
 * Notices at once that the client of a long response closed its connection. The server reads a
 * request's connection again only once the response is complete, so without this a gone client is
 * noticed only when a later write fails. Only for responses that keep their connection to the end
 * (event streams): whatever the client still sends on it is discarded.
 */
final class ClientDisconnect {
    private ClientDisconnect() {
    }

    /** Runs {@code gone} once the client closes the connection (or the connection fails). */
    static void watch(HttpServletRequest request, Runnable gone) {
        EndPoint endPoint = ServletContextRequest.getServletContextRequest(request)
                .getConnectionMetaData().getConnection().getEndPoint();
        arm(endPoint, gone);
    }

    private static void arm(EndPoint endPoint, Runnable gone) {
        // Where the connection already reads (another protocol), the stream's pings reveal a gone client instead.
        endPoint.tryFillInterested(new Callback() {
            @Override
            public void succeeded() {
                ByteBuffer discard = BufferUtil.allocate(512);
                try {
                    int read;
                    do {
                        BufferUtil.clear(discard);
                        read = endPoint.fill(discard);
                    } while (read > 0);
                    if (read < 0) {
                        gone.run();
                    } else {
                        arm(endPoint, gone);
                    }
                } catch (IOException e) {
                    gone.run();
                }
            }

            @Override
            public void failed(Throwable cause) {
                gone.run();
            }
        });
    }
}
