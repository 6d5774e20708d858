package app.orvek.agent;

import java.nio.file.Path;
import java.time.Duration;
import java.util.Arrays;
import java.util.LinkedHashSet;
import java.util.Locale;
import java.util.Map;
import java.util.Set;
import java.util.regex.Pattern;

/**
 * The agent's settings, read from its environment.
 *
 * @param searchTimeLimit how long a search may run before it ends by itself with TIMEOUT
 */
public record AgentSettings(int port, Path dataDir, Set<String> allowedOrigins, Duration searchTimeLimit) {
    public static final int DEFAULT_PORT = 8090;
    public static final Duration DEFAULT_SEARCH_TIME_LIMIT = Duration.ofMinutes(5);

    /** Exactly scheme, host and optional port: what a browser sends as Origin. */
    private static final Pattern ORIGIN = Pattern.compile("[a-z][a-z0-9+.-]*://[^/?#@\\s]+", Pattern.CASE_INSENSITIVE);

    /**
     * The host's web view: its custom scheme on Linux, which no other program can serve, and its
     * virtual host name on Windows, where the web view has no custom scheme. Elsewhere the name
     * "http://orvek.localhost" would be any page served on port 80, so it is allowed on Windows only.
     */
    public static Set<String> builtInOrigins(String osName) {
        return osName.toLowerCase(Locale.ROOT).startsWith("windows") ? Set.of("http://orvek.localhost") : Set.of("orvek://localhost");
    }

    /** The built-in origins of this platform are always allowed; {@code allowedOrigins} adds to them. */
    public AgentSettings {
        Set<String> all = new LinkedHashSet<>(builtInOrigins(System.getProperty("os.name", "")));
        all.addAll(allowedOrigins);
        allowedOrigins = Set.copyOf(all);
    }

    public AgentSettings(int port, Path dataDir, Set<String> allowedOrigins) {
        this(port, dataDir, allowedOrigins, DEFAULT_SEARCH_TIME_LIMIT);
    }

    public static AgentSettings fromEnvironment(Map<String, String> env) {
        return new AgentSettings(port(env.get("ORVEK_AGENT_PORT")), dataDir(env), origins(env.get("ORVEK_AGENT_ALLOWED_ORIGINS")),
                searchTimeLimit(env.get("ORVEK_AGENT_SEARCH_TIME_LIMIT")));
    }

    /** Whole seconds, at least one; unset means five minutes. */
    private static Duration searchTimeLimit(String raw) {
        if (raw == null || raw.isBlank()) {
            return DEFAULT_SEARCH_TIME_LIMIT;
        }
        try {
            long seconds = Long.parseLong(raw.trim());
            if (seconds >= 1) {
                return Duration.ofSeconds(seconds);
            }
        } catch (NumberFormatException e) {
            // reported below
        }
        throw new IllegalArgumentException("ORVEK_AGENT_SEARCH_TIME_LIMIT must be a whole number of seconds, at least 1, not '" + raw + "'");
    }

    private static int port(String raw) {
        if (raw == null || raw.isBlank()) {
            return DEFAULT_PORT;
        }
        try {
            int port = Integer.parseInt(raw.trim());
            if (port >= 0 && port <= 65535) {
                return port;
            }
        } catch (NumberFormatException e) {
            // reported below
        }
        throw new IllegalArgumentException("ORVEK_AGENT_PORT must be a port number, not '" + raw + "'");
    }

    private static Set<String> origins(String extra) {
        Set<String> origins = new LinkedHashSet<>();
        if (extra != null) {
            Arrays.stream(extra.split(","))
                    .map(String::trim)
                    .filter(origin -> !origin.isEmpty())
                    // Browsers send origins without a trailing slash; accept the common typo in the setting.
                    .map(origin -> origin.endsWith("/") ? origin.substring(0, origin.length() - 1) : origin)
                    .map(AgentSettings::checkOrigin)
                    .forEach(origins::add);
        }
        return Set.copyOf(origins);
    }

    private static String checkOrigin(String origin) {
        if (origin.equalsIgnoreCase("null")) {
            throw new IllegalArgumentException("ORVEK_AGENT_ALLOWED_ORIGINS must not name the origin \"null\": "
                    + "sandboxed frames and local files send it, so it would let any of them call the agent");
        }
        if (!ORIGIN.matcher(origin).matches()) {
            throw new IllegalArgumentException("ORVEK_AGENT_ALLOWED_ORIGINS holds '" + origin
                    + "', which is not an origin (scheme://host or scheme://host:port, e.g. http://localhost:4200)");
        }
        return origin;
    }

    private static Path dataDir(Map<String, String> env) {
        String explicit = env.get("ORVEK_AGENT_DATA_DIR");
        if (explicit != null && !explicit.isBlank()) {
            return Path.of(explicit.trim());
        }
        String home = System.getProperty("user.home");
        String os = System.getProperty("os.name", "").toLowerCase(Locale.ROOT);
        if (os.contains("win")) {
            String appData = env.get("APPDATA");
            return appData != null && !appData.isBlank()
                    ? Path.of(appData, "Orvek")
                    : Path.of(home, "AppData", "Roaming", "Orvek");
        }
        if (os.contains("mac")) {
            return Path.of(home, "Library", "Application Support", "Orvek");
        }
        String xdg = env.get("XDG_CONFIG_HOME");
        return xdg != null && !xdg.isBlank() ? Path.of(xdg, "orvek") : Path.of(home, ".config", "orvek");
    }
}
