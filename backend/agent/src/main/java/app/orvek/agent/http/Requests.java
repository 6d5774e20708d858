package app.orvek.agent.http;

import app.orvek.agent.api.PageRequest;
import app.orvek.agent.error.AgentException;
import app.orvek.agent.error.BadRequest;
import com.fasterxml.jackson.core.JsonProcessingException;
import com.fasterxml.jackson.databind.exc.MismatchedInputException;
import com.fasterxml.jackson.databind.exc.ValueInstantiationException;
import io.javalin.http.ContentTooLargeResponse;
import io.javalin.http.Context;
import io.javalin.http.HttpResponseException;
import io.javalin.http.HttpStatus;
import java.io.FilterInputStream;
import java.io.IOException;
import java.io.InputStream;
import java.util.Arrays;
import java.util.List;
import java.util.Locale;
import java.util.concurrent.TimeoutException;
import java.util.stream.Collectors;

/** Reads bodies and query parameters, turning every malformed value into a 400. */
public final class Requests {
    private Requests() {
    }

    /**
     * The JSON body as the given record; an empty body, a JSON null, malformed JSON or text that is
     * not valid Unicode is a 400, a body that does not arrive in time a 408.
     */
    public static <T> T body(Context ctx, Class<T> type) {
        byte[] bytes = bodyBytes(ctx);
        if (bytes.length == 0) {
            throw new BadRequest("A JSON body is required");
        }
        UnpairedSurrogates.refuse(bytes);
        T value;
        try {
            value = Json.mapper().readValue(bytes, type);
        } catch (ValueInstantiationException e) {
            // A request record refused its own values: its sentence is the answer.
            if (e.getCause() instanceof AgentException refused) {
                throw refused;
            }
            throw new BadRequest("Malformed JSON body: " + e.getOriginalMessage());
        } catch (MismatchedInputException e) {
            throw new BadRequest(mismatch(e));
        } catch (JsonProcessingException e) {
            throw new BadRequest("Malformed JSON body: " + e.getOriginalMessage());
        } catch (IOException e) {
            throw new BadRequest("The body could not be read");
        }
        if (value == null) {
            throw new BadRequest("A JSON object is required");
        }
        return value;
    }

    private static byte[] bodyBytes(Context ctx) {
        try {
            return ctx.bodyAsBytes();
        } catch (RuntimeException e) {
            throw e;
        } catch (Exception e) {
            throw readFailure(e);
        }
    }

    /** A body that broke off: too slow or silent (408), or the client left. */
    private static RuntimeException readFailure(Exception e) {
        // The server fails a read that waited too long or came too slowly with a timeout.
        for (Throwable cause = e; cause != null; cause = cause.getCause()) {
            if (cause instanceof TimeoutException) {
                return new HttpResponseException(HttpStatus.REQUEST_TIMEOUT.getCode(), String.format(
                        "The request body did not arrive in time: it must come at %d bytes per second or more, with no pause of %d s",
                        ConnectionLimits.MIN_BODY_BYTES_PER_SECOND, ConnectionLimits.IDLE_TIMEOUT.toSeconds()));
            }
        }
        return new ClientLeft(e);
    }

    /**
     * The body of a streamed upload as it arrives, at most {@link StreamedUploads#MAX_BYTES} (413 beyond);
     * a body that breaks off fails the read as {@link #body} does.
     */
    public static InputStream uploadBody(Context ctx) throws IOException {
        return new FilterInputStream(ctx.req().getInputStream()) {
            private long read;

            @Override
            public int read() throws IOException {
                byte[] one = new byte[1];
                return read(one, 0, 1) < 0 ? -1 : one[0] & 0xff;
            }

            @Override
            public int read(byte[] buffer, int offset, int length) {
                int n;
                try {
                    n = super.read(buffer, offset, length);
                } catch (IOException e) {
                    throw readFailure(e);
                }
                read += Math.max(0, n);
                if (read > StreamedUploads.MAX_BYTES) {
                    throw new ContentTooLargeResponse("The body exceeds the limit of " + StreamedUploads.MAX_BYTES + " bytes");
                }
                return n;
            }
        };
    }

    /** Names the member that has the wrong JSON type and what it must be, in the wire's words. */
    private static String mismatch(MismatchedInputException e) {
        String member = e.getPath().stream()
                .map(ref -> ref.getFieldName() != null ? ref.getFieldName() : "[" + ref.getIndex() + "]")
                .collect(Collectors.joining(".")).replace(".[", "[");
        Class<?> type = e.getTargetType();
        if (member.isEmpty()) {
            return "The body must be one JSON object";
        }
        if (type != null && type.isEnum()) {
            return member + " must be one of " + Arrays.toString(type.getEnumConstants());
        }
        return member + " must be " + kind(type);
    }

    private static String kind(Class<?> type) {
        if (type == String.class) {
            return "text";
        }
        if (type == Integer.class || type == Long.class || type == int.class || type == long.class) {
            return "a whole number";
        }
        if (type == Boolean.class || type == boolean.class) {
            return "true or false";
        }
        if (type != null && List.class.isAssignableFrom(type)) {
            return "a list";
        }
        return "an object";
    }

    public static PageRequest page(Context ctx) {
        return new PageRequest(
                intParam(ctx, "page", 0),
                intParam(ctx, "size", PageRequest.DEFAULT_SIZE));
    }

    public static int intParam(Context ctx, String name, int fallback) {
        Long value = longParam(ctx, name);
        if (value == null) {
            return fallback;
        }
        if (value < Integer.MIN_VALUE || value > Integer.MAX_VALUE) {
            throw new BadRequest(name + " is out of range");
        }
        return value.intValue();
    }

    /** The parameter as a whole number, or null when it is absent or blank. */
    public static Long longParam(Context ctx, String name) {
        String raw = ctx.queryParam(name);
        if (raw == null || raw.isBlank()) {
            return null;
        }
        try {
            return Long.parseLong(raw.trim());
        } catch (NumberFormatException e) {
            throw new BadRequest(name + " must be a whole number");
        }
    }

    public static boolean boolParam(Context ctx, String name, boolean fallback) {
        String raw = ctx.queryParam(name);
        if (raw == null || raw.isBlank()) {
            return fallback;
        }
        return switch (raw.trim().toLowerCase(Locale.ROOT)) {
            case "true" -> true;
            case "false" -> false;
            default -> throw new BadRequest(name + " must be true or false");
        };
    }

    /** The parameter as a whole number that fits an int, or null when it is absent or blank. */
    public static Integer optionalIntParam(Context ctx, String name) {
        Long value = longParam(ctx, name);
        if (value != null && value != value.intValue()) {
            throw new BadRequest(name + " is out of range");
        }
        return value == null ? null : value.intValue();
    }

    /** The parameter as one of the enumeration's constants, in any case; null when absent or blank. */
    public static <E extends Enum<E>> E enumParam(Context ctx, String name, Class<E> type) {
        String raw = textParam(ctx, name);
        if (raw == null) {
            return null;
        }
        try {
            return Enum.valueOf(type, raw.toUpperCase(Locale.ROOT));
        } catch (IllegalArgumentException e) {
            throw new BadRequest(name + " must be one of " + Arrays.toString(type.getEnumConstants()));
        }
    }

    /** The parameter trimmed, or null when absent or blank. */
    public static String textParam(Context ctx, String name) {
        String raw = ctx.queryParam(name);
        return raw == null || raw.isBlank() ? null : raw.trim();
    }

    /** The cluster id of the path. */
    public static String cluster(Context ctx) {
        return ctx.pathParam("clusterId");
    }

    /** The topic name of the path, already percent-decoded. */
    public static String topic(Context ctx) {
        return ctx.pathParam("topic");
    }

    /** The consumer group id of the path, already percent-decoded (it may hold any character, "/" included). */
    public static String group(Context ctx) {
        return ctx.pathParam("groupId");
    }

    /** The broker id of the path. */
    public static String broker(Context ctx) {
        return ctx.pathParam("brokerId");
    }
}
