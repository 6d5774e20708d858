package app.orvek.agent.http;

import io.javalin.http.ContentTooLargeResponse;
import io.javalin.http.Context;
import io.javalin.http.ForbiddenResponse;
import io.javalin.http.HandlerType;
import io.javalin.http.HttpStatus;
import io.javalin.http.UnsupportedMediaTypeResponse;
import java.io.IOException;
import java.io.OutputStream;
import java.time.Duration;
import java.util.Locale;
import java.util.Set;
import java.util.function.IntSupplier;
import org.eclipse.jetty.ee10.servlet.ServletContextRequest;
import org.eclipse.jetty.io.EndPoint;

/**
 * Who may call the agent. It holds credentials to the user's clusters and every web page the
 * user opens can reach the loopback address, so requests are refused unless they name the agent
 * by a loopback host (against DNS rebinding) and come from an exactly allowed origin or from no
 * page at all (or open a download ticket such a page was given), and bodies must be JSON so that a
 * cross-site "simple" request cannot act.
 */
public final class Exposure {
    public static final long MAX_BODY_BYTES = 2L * 1024 * 1024;
    /** A refused body up to this size is read and dropped first (see {@link #drained}). */
    private static final long DRAINED_AT_MOST = 32L * 1024 * 1024;
    private static final Duration DRAIN_TIME = Duration.ofSeconds(1);

    private static final String ALLOWED_METHODS = "GET, POST, PUT, DELETE";
    private static final String ALLOWED_HEADERS = "Content-Type";

    private final Set<String> allowedOrigins;
    private final IntSupplier port;

    public Exposure(Set<String> allowedOrigins, IntSupplier port) {
        this.allowedOrigins = Set.copyOf(allowedOrigins);
        this.port = port;
    }

    /** Runs before routing; refuses by throwing, answers preflight requests itself. */
    public void check(Context ctx) {
        checkHost(ctx.header("Host"));
        String origin = ctx.header("Origin");
        if (origin != null) {
            if (!allowedOrigins.contains(origin)) {
                throw new ForbiddenResponse("Origin " + origin + " is not allowed to call the agent");
            }
            ctx.header("Access-Control-Allow-Origin", origin);
        } else if (fromAnotherSite(ctx.header("Sec-Fetch-Site")) && !Downloads.isDownload(ctx.method().name(), ctx.path())) {
            throw new ForbiddenResponse("Requests from another site's page are refused unless they come from an allowed origin");
        }
        ctx.header("Vary", "Origin");
        if (ctx.method() == HandlerType.OPTIONS && ctx.header("Access-Control-Request-Method") != null) {
            answerPreflight(ctx);
            return;
        }
        checkBody(ctx);
    }

    /**
     * A page's image, script or no-cors fetch carries no Origin, but the browser says where it comes
     * from; programs that are no browser send neither header and stay welcome.
     */
    static boolean fromAnotherSite(String fetchSite) {
        return fetchSite != null
                && (fetchSite.equalsIgnoreCase("cross-site") || fetchSite.equalsIgnoreCase("same-site"));
    }

    private void checkHost(String host) {
        int p = port.getAsInt();
        if (!namesTheAgent(host, p)) {
            throw new ForbiddenResponse("The agent answers only requests addressed to 127.0.0.1, localhost or [::1] on port " + p);
        }
    }

    /** True when the Host header names a loopback address on the agent's own port. */
    static boolean namesTheAgent(String host, int port) {
        String normalized = host == null ? "" : host.trim().toLowerCase(Locale.ROOT);
        return normalized.equals("127.0.0.1:" + port)
                || normalized.equals("localhost:" + port)
                || normalized.equals("[::1]:" + port);
    }

    private static void answerPreflight(Context ctx) {
        ctx.header("Access-Control-Allow-Methods", ALLOWED_METHODS);
        ctx.header("Access-Control-Allow-Headers", ALLOWED_HEADERS);
        ctx.header("Access-Control-Max-Age", "600");
        ctx.status(HttpStatus.NO_CONTENT);
        ctx.skipRemainingHandlers();
    }

    private static void checkBody(Context ctx) {
        long length = ctx.req().getContentLengthLong();
        if (StreamedUploads.isUpload(ctx.method().name(), ctx.path())) {
            checkUpload(ctx, length);
            return;
        }
        if (length > MAX_BODY_BYTES) {
            throw drained(ctx, length,
                    new ContentTooLargeResponse("The body exceeds the limit of " + MAX_BODY_BYTES + " bytes"));
        }
        boolean carriesBody = ctx.method() == HandlerType.POST
                || ctx.method() == HandlerType.PUT
                || ctx.method() == HandlerType.PATCH
                || length > 0
                || ctx.header("Transfer-Encoding") != null;
        if (carriesBody && !isJson(ctx.header("Content-Type"))) {
            throw drained(ctx, length, new UnsupportedMediaTypeResponse("Request bodies must be sent as application/json"));
        }
    }

    private static void checkUpload(Context ctx, long length) {
        if (length > StreamedUploads.MAX_BYTES) {
            throw drained(ctx, length,
                    new ContentTooLargeResponse("The body exceeds the limit of " + StreamedUploads.MAX_BYTES + " bytes"));
        }
        if (!StreamedUploads.isNdjson(ctx.header("Content-Type"))) {
            throw drained(ctx, length, new UnsupportedMediaTypeResponse("Imports must be sent as " + StreamedUploads.CONTENT_TYPE));
        }
    }

    /**
     * Reads and drops a refused body of known, bounded size before the refusal is sent: a
     * connection closed with unread bytes is reset, and the reset can reach the client before
     * the refusal does. Larger bodies are not worth reading; their clients may see the reset.
     * The connection's idle time is cut to {@link #DRAIN_TIME} meanwhile, so a client that declares a
     * body and holds it back gets its refusal then, not when the usual idle time runs out.
     */
    private static <T extends RuntimeException> T drained(Context ctx, long length, T refusal) {
        if (length > 0 && length <= DRAINED_AT_MOST) {
            EndPoint endPoint = ServletContextRequest.getServletContextRequest(ctx.req())
                    .getConnectionMetaData().getConnection().getEndPoint();
            long idleTimeout = endPoint.getIdleTimeout();
            endPoint.setIdleTimeout(DRAIN_TIME.toMillis());
            try {
                ctx.req().getInputStream().transferTo(OutputStream.nullOutputStream());
            } catch (IOException e) {
                // The client has gone or stalled; the refusal is all that is left to send.
            } finally {
                endPoint.setIdleTimeout(idleTimeout);
            }
        }
        return refusal;
    }

    /** True for application/json, optionally with a UTF-8 charset; nothing looser. */
    static boolean isJson(String contentType) {
        if (contentType == null) {
            return false;
        }
        String[] parts = contentType.split(";");
        if (!parts[0].trim().toLowerCase(Locale.ROOT).equals("application/json")) {
            return false;
        }
        for (int i = 1; i < parts.length; i++) {
            String parameter = parts[i].trim();
            if (parameter.isEmpty()) {
                continue;
            }
            int eq = parameter.indexOf('=');
            if (eq < 0) {
                return false;
            }
            String name = parameter.substring(0, eq).trim().toLowerCase(Locale.ROOT);
            String value = parameter.substring(eq + 1).trim().replace("\"", "").toLowerCase(Locale.ROOT);
            if (name.equals("charset") && !value.equals("utf-8")) {
                return false;
            }
        }
        return true;
    }
}
