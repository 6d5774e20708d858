package app.orvek.agent.http;

import java.util.Locale;

/**
 * The one route that takes a large streamed body: a JSON Lines import. It alone may send up to
 * {@link #MAX_BYTES} as {@link #CONTENT_TYPE}, and is not held to the minimum body rate, since its
 * own rate option may pace the reading; a silent connection still ends after the idle timeout.
 */
public final class StreamedUploads {
    public static final long MAX_BYTES = 1L << 30;
    public static final String CONTENT_TYPE = "application/x-ndjson";
    private static final String PATH_END = "/messages/import";

    private StreamedUploads() {
    }

    static boolean isUpload(String method, String path) {
        return "POST".equalsIgnoreCase(method) && path != null && path.endsWith(PATH_END);
    }

    static boolean isNdjson(String contentType) {
        return contentType != null
                && contentType.split(";")[0].trim().toLowerCase(Locale.ROOT).equals(CONTENT_TYPE);
    }
}
