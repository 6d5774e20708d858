package app.orvek.agent;

import java.nio.file.Path;
import java.util.Arrays;
import java.util.LinkedHashSet;
import java.util.Locale;
import java.util.Map;
import java.util.Set;

/** The agent's settings, read from its environment. */
public record AgentSettings(int port, Path dataDir, Set<String> allowedOrigins) {
    public static final int DEFAULT_PORT = 8090;

    /** The host's web view: its custom scheme on Linux, its virtual host name on Windows. */
    public static final Set<String> BUILT_IN_ORIGINS = Set.of("orvek://localhost", "http://orvek.localhost");

    /** The built-in origins are always allowed; {@code allowedOrigins} adds to them. */
    public AgentSettings {
        Set<String> all = new LinkedHashSet<>(BUILT_IN_ORIGINS);
        all.addAll(allowedOrigins);
        allowedOrigins = Set.copyOf(all);
    }

    public static AgentSettings fromEnvironment(Map<String, String> env) {
        return new AgentSettings(port(env.get("ORVEK_AGENT_PORT")), dataDir(env), origins(env.get("ORVEK_AGENT_ALLOWED_ORIGINS")));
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
                    .forEach(origins::add);
        }
        return Set.copyOf(origins);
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
