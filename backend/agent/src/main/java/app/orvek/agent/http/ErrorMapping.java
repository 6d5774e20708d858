package app.orvek.agent.http;

import app.orvek.agent.error.AgentException;
import io.javalin.config.RoutesConfig;
import io.javalin.http.Context;
import io.javalin.http.HttpResponseException;
import io.javalin.http.HttpStatus;
import org.slf4j.Logger;
import org.slf4j.LoggerFactory;

/** The one place where failures become status codes and {@code {message, error}} bodies. */
public final class ErrorMapping {
    private static final Logger LOG = LoggerFactory.getLogger(ErrorMapping.class);

    private ErrorMapping() {
    }

    public static void register(RoutesConfig routes) {
        routes.exception(AgentException.class, (e, ctx) -> {
            HttpStatus status = HttpStatus.forStatus(e.status());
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
