package app.orvek.agent.http;

import app.orvek.agent.error.AgentException;
import app.orvek.agent.error.BadRequest;
import app.orvek.agent.error.ClusterTimeout;
import app.orvek.agent.error.ClusterUnreachable;
import app.orvek.agent.error.Conflict;
import app.orvek.agent.error.Forbidden;
import app.orvek.agent.error.NotFound;
import app.orvek.agent.error.TooManyRequests;
import io.javalin.config.RoutesConfig;
import io.javalin.http.Context;
import io.javalin.http.HttpResponseException;
import io.javalin.http.HttpStatus;
import java.util.Map;
import org.slf4j.Logger;
import org.slf4j.LoggerFactory;

/** The one place where failures become status codes and {@code {message, error}} bodies. */
public final class ErrorMapping {
    private static final Logger LOG = LoggerFactory.getLogger(ErrorMapping.class);

    private static final Map<Class<? extends AgentException>, HttpStatus> STATUS = Map.of(
            BadRequest.class, HttpStatus.BAD_REQUEST,
            NotFound.class, HttpStatus.NOT_FOUND,
            Conflict.class, HttpStatus.CONFLICT,
            Forbidden.class, HttpStatus.FORBIDDEN,
            TooManyRequests.class, HttpStatus.TOO_MANY_REQUESTS,
            ClusterUnreachable.class, HttpStatus.BAD_GATEWAY,
            ClusterTimeout.class, HttpStatus.GATEWAY_TIMEOUT);

    private ErrorMapping() {
    }

    public static void register(RoutesConfig routes) {
        routes.exception(AgentException.class, (e, ctx) -> {
            HttpStatus status = STATUS.get(e.getClass());
            if (status.getCode() >= 500) {
                LOG.warn("{} {} answered {}: {}", ctx.method(), ctx.path(), status.getCode(), e.getMessage());
            }
            answer(ctx, status, e.getMessage());
        });
        routes.exception(ClientLeft.class, (e, ctx) -> {
            LOG.info("{} {}: the client left before sending its whole body ({})", ctx.method(), ctx.path(), e.getMessage());
            answer(ctx, HttpStatus.BAD_REQUEST, "The request body could not be read");
        });
        routes.exception(HttpResponseException.class, (e, ctx) -> answer(ctx, HttpStatus.forStatus(e.getStatus()), e.getMessage()));
        routes.exception(Exception.class, (e, ctx) -> {
            LOG.error("Unexpected failure in {} {}", ctx.method(), ctx.path(), e);
            answer(ctx, HttpStatus.INTERNAL_SERVER_ERROR, "The agent failed unexpectedly; see its log for details");
        });
        // Javalin's own answers (no such endpoint, wrong method) get the same body shape.
        for (HttpStatus status : new HttpStatus[] {HttpStatus.NOT_FOUND, HttpStatus.METHOD_NOT_ALLOWED}) {
            routes.error(status.getCode(), "*", ctx -> {
                if (ctx.result() == null || ctx.result().isEmpty() || !isJson(ctx)) {
                    answer(ctx, status, "No endpoint " + ctx.method() + " " + ctx.path());
                }
            });
        }
    }

    private static boolean isJson(Context ctx) {
        String type = ctx.res().getContentType();
        return type != null && type.startsWith("application/json");
    }

    public static void answer(Context ctx, HttpStatus status, String message) {
        ctx.status(status).json(new ApiError(message, status.getMessage()));
    }
}
