package app.orvek.agent.http;

import io.javalin.Javalin;
import io.javalin.http.ContentType;
import io.javalin.http.ServiceUnavailableResponse;
import java.io.IOException;
import java.net.Socket;
import java.nio.charset.StandardCharsets;
import java.time.Duration;
import java.util.List;
import java.util.Set;
import java.util.concurrent.CompletableFuture;
import java.util.concurrent.ExecutionException;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.TimeoutException;
import java.util.function.Supplier;
import org.eclipse.jetty.http.UriCompliance;

/** The agent's HTTP server: loopback only, its own user's programs only, exposure rules first, then the features' routes. */
public final class ApiServer {
    private static final String LOOPBACK = "127.0.0.1";
    private static final Duration READY_WAIT = Duration.ofSeconds(30);
    /** The agent's own first request is only a head start, never worth holding the start for. */
    private static final Duration OWN_REQUEST_WAIT = Duration.ofSeconds(2);
    private static final String HEALTH = "/actuator/health";
    /** Written as it stands: health must not wait for the JSON mapper, which is still being built at start. */
    private static final String UP = "{\"status\":\"UP\"}";
    /** Jetty's own figure, which it otherwise reads through the platform's management server, costly to start. */
    private static final String REFERENCES_PER_CACHE_LINE = "org.eclipse.jetty.util.referencesPerCacheLine";

    private final Javalin app;

    /** @param features read once the server's own set-up is done, so that they can be made meanwhile */
    public ApiServer(int port, Set<String> allowedOrigins, CompletableFuture<?> ready, Supplier<List<ApiRoutes>> features) {
        // The port is read when a request arrives, so that port 0 (any free port) works too.
        Exposure exposure = new Exposure(allowedOrigins, this::port);
        OwnUserOnly ownUser = new OwnUserOnly(PeerUsers.forThisPlatform());
        // A 64-byte cache line holds 16 compressed references, and below 32 GB of heap they are compressed.
        if (System.getProperty(REFERENCES_PER_CACHE_LINE) == null && Runtime.getRuntime().maxMemory() < (32L << 30)) {
            System.setProperty(REFERENCES_PER_CACHE_LINE, "16");
        }
        this.app = Javalin.create(config -> {
            config.startup.showJavalinBanner = false;
            config.startup.showOldJavalinVersionWarning = false;
            config.jsonMapper(new JavalinJson());
            config.http.maxRequestSize = Exposure.MAX_BODY_BYTES;
            // A known path asked with a method it does not serve says so, rather than "not found".
            config.http.prefer405over404 = true;
            config.jetty.threadPool = ConnectionLimits.threadPool();
            config.jetty.addConnector((server, http) -> ConnectionLimits.connector(server, http, LOOPBACK, port));
            // Topic names travel percent-encoded as one path segment; an encoded slash or percent
            // sign must reach the routes (and be answered in JSON) instead of being refused by Jetty
            // as ambiguous. Path parameters are decoded once, so "%252F" stays "%2F".
            config.jetty.modifyHttpConfiguration(http -> http.setUriCompliance(UriCompliance.DEFAULT.with("topic-names",
                    UriCompliance.Violation.AMBIGUOUS_PATH_SEPARATOR, UriCompliance.Violation.AMBIGUOUS_PATH_ENCODING)));
            config.jetty.modifyServletContextHandler(handler -> handler.getServletHandler().setDecodeAmbiguousURIs(true));
            config.jetty.modifyServer(server -> {
                server.setErrorHandler(new JsonErrorHandler());
                ConnectionLimits.limitBodyRate(server);
            });
            config.routes.before(ownUser::check);
            config.routes.before(exposure::check);
            // Listening starts while the store is still opening; requests wait for it. Health does not: the
            // requests it clears for the interface are answered, each once the store is open.
            config.routes.before(ctx -> {
                if (!HEALTH.equals(ctx.path())) {
                    awaitReady(ready);
                }
            });
            ErrorMapping.register(config.routes);
            config.routes.get(HEALTH, ctx -> {
                // A store that could not be opened is the agent's end: said, not hidden behind UP.
                if (ready.isDone()) {
                    awaitReady(ready);
                }
                ctx.contentType(ContentType.APPLICATION_JSON).result(UP);
            });
            features.get().forEach(feature -> feature.register(config.routes));
        });
    }

    private static void awaitReady(CompletableFuture<?> ready) {
        try {
            ready.get(READY_WAIT.toMillis(), TimeUnit.MILLISECONDS);
        } catch (ExecutionException e) {
            throw new ServiceUnavailableResponse("The agent could not start: " + e.getCause().getMessage());
        } catch (TimeoutException e) {
            throw new ServiceUnavailableResponse("The agent is still starting");
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            throw new ServiceUnavailableResponse("The agent is stopping");
        }
    }

    public ApiServer start() {
        app.start();
        prepareRequestPath();
        return this;
    }

    /**
     * Asks itself for health once as it starts: the request path's first run sets up about two hundred classes,
     * and done here it is not done by the interface's first probe while the rest of the agent is being made.
     */
    private void prepareRequestPath() {
        try (Socket socket = new Socket(LOOPBACK, port())) {
            socket.setSoTimeout((int) OWN_REQUEST_WAIT.toMillis());
            String request = "GET " + HEALTH + " HTTP/1.1\r\nHost: " + LOOPBACK + ":" + port() + "\r\nConnection: close\r\n\r\n";
            socket.getOutputStream().write(request.getBytes(StandardCharsets.US_ASCII));
            socket.getInputStream().readAllBytes();
        } catch (IOException e) {
            // Only a head start: the first real request does this work instead.
        }
    }

    public int port() {
        return app.port();
    }

    public void stop() {
        app.stop();
    }
}
