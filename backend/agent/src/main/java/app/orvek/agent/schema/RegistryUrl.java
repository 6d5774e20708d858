package app.orvek.agent.schema;

import app.orvek.agent.error.BadRequest;
import java.net.URI;
import java.net.URISyntaxException;
import java.util.Locale;

/** The address of a schema registry: http or https, a host, no credentials, query or fragment in it. */
public final class RegistryUrl {
    private RegistryUrl() {
    }

    /** The trimmed address without a trailing slash, or null when none is given. */
    public static String validated(String raw, String member) {
        if (raw == null || raw.isBlank()) {
            return null;
        }
        String value = raw.trim();
        URI uri;
        try {
            uri = new URI(value);
        } catch (URISyntaxException e) {
            throw new BadRequest(member + " is not a valid URL: " + e.getMessage());
        }
        String scheme = uri.getScheme() == null ? "" : uri.getScheme().toLowerCase(Locale.ROOT);
        if (!scheme.equals("http") && !scheme.equals("https")) {
            throw new BadRequest(member + " must be an http or https URL, e.g. https://registry.example.com:8081");
        }
        if (uri.getHost() == null) {
            throw new BadRequest(member + " must name a host");
        }
        if (uri.getRawUserInfo() != null || uri.getRawQuery() != null || uri.getRawFragment() != null) {
            throw new BadRequest(member + " must not hold credentials, a query or a fragment; the user and password have fields of their own");
        }
        return value.replaceAll("/+$", "");
    }
}
