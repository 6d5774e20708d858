package app.orvek.agent;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.time.Duration;
import java.util.Map;
import java.util.Set;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;
import org.junit.jupiter.params.provider.ValueSource;

class AgentSettingsTest {

    /** The web view's own origin per platform; "http://orvek.localhost" could be any local page on Linux. */
    @ParameterizedTest
    @CsvSource({
            "Linux, orvek://localhost",
            "Windows 11, http://orvek.localhost",
            "Mac OS X, orvek://localhost"})
    void builtInOriginIsTheWebViewsOfThePlatform(String osName, String origin) {
        assertEquals(Set.of(origin), AgentSettings.builtInOrigins(osName));
    }

    @Test
    void extraOriginsAreAddedWithoutTrailingSlash() {
        AgentSettings settings = AgentSettings.fromEnvironment(Map.of(
                "ORVEK_AGENT_ALLOWED_ORIGINS", " http://localhost:4200/, http://127.0.0.1:5000 ,"));
        assertTrue(settings.allowedOrigins().containsAll(Set.of("http://localhost:4200", "http://127.0.0.1:5000")));
        assertTrue(settings.allowedOrigins().containsAll(AgentSettings.builtInOrigins(System.getProperty("os.name"))));
    }

    /**
     * Sandboxed frames, data: and file: pages all send the origin "null", so allowing it would let any
     * of them in; it and anything that is not an origin stop the agent with the setting named.
     */
    @ParameterizedTest
    @ValueSource(strings = {"null", "http://localhost:4200, NULL", "localhost:4200", "http://localhost:4200/app", "*"})
    void originsThatAreNoSingleOriginStopTheStart(String value) {
        IllegalArgumentException e = assertThrows(IllegalArgumentException.class,
                () -> AgentSettings.fromEnvironment(Map.of("ORVEK_AGENT_ALLOWED_ORIGINS", value)));
        assertTrue(e.getMessage().contains("ORVEK_AGENT_ALLOWED_ORIGINS"), e.getMessage());
        if (value.toLowerCase().contains("null")) {
            assertTrue(e.getMessage().contains("\"null\""), e.getMessage());
        }
    }

    /** Unset is five minutes; a number of seconds lowers or raises it; anything else stops the start with the setting named. */
    @ParameterizedTest
    @CsvSource(nullValues = "unset", value = {"unset, 300", "' 30 ', 30", "0, error", "-5, error", "5m, error", "1.5, error"})
    void searchTimeLimitIsWholeSeconds(String value, String expected) {
        Map<String, String> env = value == null ? Map.of() : Map.of("ORVEK_AGENT_SEARCH_TIME_LIMIT", value);
        if (expected.equals("error")) {
            IllegalArgumentException e = assertThrows(IllegalArgumentException.class, () -> AgentSettings.fromEnvironment(env));
            assertTrue(e.getMessage().contains("ORVEK_AGENT_SEARCH_TIME_LIMIT"), e.getMessage());
        } else {
            assertEquals(Duration.ofSeconds(Long.parseLong(expected)), AgentSettings.fromEnvironment(env).searchTimeLimit());
        }
    }
}
