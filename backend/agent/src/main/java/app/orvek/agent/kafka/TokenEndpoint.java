package app.orvek.agent.kafka;

import app.orvek.agent.error.BadRequest;
import java.net.InetAddress;
import java.net.URI;
import java.net.URISyntaxException;
import java.net.UnknownHostException;
import java.util.Locale;
import java.util.regex.Pattern;

/**
 * Which OAuth token endpoints the agent posts client credentials to: https anywhere, plain http only
 * to this machine, where the secret never crosses a network in clear.
 */
public final class TokenEndpoint {
    private static final String MEMBER = "oauthTokenEndpoint";
    private static final Pattern IPV4 = Pattern.compile("\\d{1,3}(\\.\\d{1,3}){3}");

    private TokenEndpoint() {
    }

    /** The endpoint trimmed, or a 400 naming the rule it breaks. */
    public static String validated(String raw) {
        String value = raw == null ? "" : raw.trim();
        if (value.isEmpty()) {
            throw new BadRequest(MEMBER + " is required for OAUTHBEARER");
        }
        URI uri;
        try {
            uri = new URI(value);
        } catch (URISyntaxException e) {
            throw notWeb();
        }
        String scheme = uri.getScheme() == null ? "" : uri.getScheme().toLowerCase(Locale.ROOT);
        // Only a web endpoint: Kafka would read a file: URL as a token file. A comma would split Kafka's allow list.
        if (!(scheme.equals("http") || scheme.equals("https")) || uri.getHost() == null || value.contains(",")) {
            throw notWeb();
        }
        if (scheme.equals("http") && !isLoopback(uri.getHost())) {
            throw new BadRequest(MEMBER + " must use https; plain http is allowed only on this machine"
                    + " (localhost, 127.0.0.1 or [::1])");
        }
        return value;
    }

    private static BadRequest notWeb() {
        return new BadRequest(MEMBER + " must be an http or https URL");
    }

    /** Decided from the text alone: a name other than localhost is never looked up. */
    private static boolean isLoopback(String host) {
        String literal = host.startsWith("[") && host.endsWith("]") ? host.substring(1, host.length() - 1) : host;
        if (literal.equalsIgnoreCase("localhost")) {
            return true;
        }
        if (!IPV4.matcher(literal).matches() && !literal.contains(":")) {
            return false;
        }
        try {
            return InetAddress.getByName(literal).isLoopbackAddress();
        } catch (UnknownHostException e) {
            return false;
        }
    }
}
