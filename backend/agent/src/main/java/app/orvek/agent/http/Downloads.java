package app.orvek.agent.http;

/**
 * The one address a page may open by navigation rather than by fetch: a file download, which the
 * browser saves itself. A navigation carries no Origin, so such a request is let through the site
 * check; the address holds a single-use, short-lived ticket that only an allowed page could get.
 */
public final class Downloads {
    public static final String PATH = ApiRoutes.API + "/downloads/";

    private Downloads() {
    }

    static boolean isDownload(String method, String path) {
        return "GET".equalsIgnoreCase(method) && path != null && path.startsWith(PATH)
                && path.indexOf('/', PATH.length()) < 0;
    }
}
