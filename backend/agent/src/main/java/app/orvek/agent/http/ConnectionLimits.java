package app.orvek.agent.http;

import java.time.Duration;
import org.eclipse.jetty.server.Handler;
import org.eclipse.jetty.server.HttpConfiguration;
import org.eclipse.jetty.server.HttpConnectionFactory;
import org.eclipse.jetty.server.NetworkConnectionLimit;
import org.eclipse.jetty.server.Request;
import org.eclipse.jetty.server.Response;
import org.eclipse.jetty.server.Server;
import org.eclipse.jetty.server.ServerConnector;
import org.eclipse.jetty.server.handler.MinimumDataRateHandler;
import org.eclipse.jetty.util.Callback;
import org.eclipse.jetty.util.thread.QueuedThreadPool;
import org.eclipse.jetty.util.thread.ThreadPool;

/**
 * How long and how slowly a client may hold the agent. A request body is read on one of the server's
 * threads, so clients that trickle bodies could otherwise take every thread and leave nobody, health
 * included, answered: a body must keep coming at a minimum rate and never pause long, and the number
 * of connections stays below the number of threads.
 */
final class ConnectionLimits {
    /**
     * The longest silence in either direction, between requests as within one (event streams send every 2 s).
     * Well above the 10 s a request may wait on Kafka: at 10 s a connection whose request used its whole
     * deadline expired as the answer went out, and the client's next request on it was cut off.
     */
    static final Duration IDLE_TIMEOUT = Duration.ofSeconds(30);
    /** Loopback clients send bodies in one go; a body that comes more slowly than this is cut off (408). */
    static final long MIN_BODY_BYTES_PER_SECOND = 1024;
    /** Below the server's threads, so that every accepted connection can be served; more wait to be accepted. */
    static final int MAX_CONNECTIONS = 200;
    static final int MAX_THREADS = 250;

    private ConnectionLimits() {
    }

    /** The threads kept for good: the connector's acceptor and its selector, which hold one each. */
    static final int MIN_THREADS = 2;
    static final Duration THREAD_IDLE = Duration.ofSeconds(20);

    /**
     * The server's threads. A browse reads Kafka on the request's thread, and the runtime keeps a direct
     * buffer as large as the largest socket read (a fetch, up to 8 MiB) for each thread that made one, until
     * the thread ends: so request threads are started when needed and all end once idle, not kept by the
     * pool (eight kept threads held 27 MB of such buffers for good) or by a reservation of its own.
     */
    static ThreadPool threadPool() {
        QueuedThreadPool threads = new QueuedThreadPool(MAX_THREADS, MIN_THREADS, (int) THREAD_IDLE.toMillis());
        threads.setName("JettyServerThreadPool");
        threads.setMaxEvictCount(MAX_THREADS);
        threads.setReservedThreads(0);
        return threads;
    }

    /** The agent's one connector, on {@code host} only. */
    static ServerConnector connector(Server server, HttpConfiguration http, String host, int port) {
        ServerConnector connector = new ServerConnector(server, new HttpConnectionFactory(http));
        connector.setHost(host);
        connector.setPort(port);
        connector.setIdleTimeout(IDLE_TIMEOUT.toMillis());
        server.addBean(new NetworkConnectionLimit(MAX_CONNECTIONS, connector));
        return connector;
    }

    /** Applied to every request but a streamed upload before anything reads its body; answers are not limited. */
    static void limitBodyRate(Server server) {
        server.insertHandler(new MinimumDataRateHandler(MIN_BODY_BYTES_PER_SECOND, 0) {
            @Override
            public boolean handle(Request request, Response response, Callback callback) throws Exception {
                if (StreamedUploads.isUpload(request.getMethod(), Request.getPathInContext(request))) {
                    Handler next = getHandler();
                    return next != null && next.handle(request, response, callback);
                }
                return super.handle(request, response, callback);
            }
        });
    }
}
