package app.orvek.faults;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assumptions.assumeTrue;

import app.orvek.harness.AgentClient;
import app.orvek.harness.RunningAgent;
import com.fasterxml.jackson.databind.JsonNode;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.TimeUnit;
import org.junit.jupiter.api.extension.RegisterExtension;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

/**
 * The agent holds every stored secret, so it serves only processes of its own OS user. curl calls it
 * as that user and, when the test runs as root, as uid 65534 through setpriv; over an IPv4 socket and
 * an IPv6 one (a v4-mapped address), which the kernel lists in different tables.
 */
class OtherUserTest {
    private static final int OTHER_UID = 65534;

    @RegisterExtension
    static final RunningAgent AGENT = new RunningAgent();

    /** Two requests on one connection each time: the refusal is logged once per connection. */
    @ParameterizedTest(name = "{1} as {0}")
    @CsvSource({
            "own user, 127.0.0.1",
            "own user, [::ffff:127.0.0.1]",
            "uid 65534, 127.0.0.1",
            "uid 65534, [::ffff:127.0.0.1]"})
    void onlyTheAgentsOwnUserIsServed(String user, String address) throws Exception {
        boolean other = !user.equals("own user");
        if (other) {
            long uid = (Integer) Files.getAttribute(Path.of("/proc/self"), "unix:uid");
            assumeTrue(uid == 0, "calling as another user needs root to switch users; this test runs as uid " + uid);
        }
        long refusalsBefore = refusalsLogged();
        List<String> command = new ArrayList<>();
        if (other) {
            command.addAll(List.of("setpriv", "--reuid=" + OTHER_UID, "--regid=" + OTHER_UID, "--clear-groups"));
        }
        String url = "http://" + address + ":" + AGENT.port() + "/api/v1/clusters";
        // The Host header names the agent as clients do, whatever address the socket used.
        command.addAll(List.of("curl", "-s", "--max-time", "30", "-H", "Host: 127.0.0.1:" + AGENT.port(),
                "-w", "\n%{http_code}\n", url, url));
        Process curl = new ProcessBuilder(command).redirectErrorStream(true).start();
        String output = new String(curl.getInputStream().readAllBytes(), StandardCharsets.UTF_8);
        assertTrue(curl.waitFor(60, TimeUnit.SECONDS), "curl did not finish");
        assertEquals(0, curl.exitValue(), output);

        String[] lines = output.strip().split("\n");
        assertEquals(4, lines.length, output);
        for (int i = 0; i < lines.length; i += 2) {
            JsonNode body = AgentClient.JSON.readTree(lines[i]);
            if (other) {
                assertEquals("403", lines[i + 1], output);
                assertTrue(body.path("message").asText().contains("another user"), output);
                assertEquals("Forbidden", body.path("error").asText(), output);
            } else {
                assertEquals("200", lines[i + 1], output);
                assertTrue(body.path("content").isArray(), output);
            }
        }
        assertEquals(refusalsBefore + (other ? 1 : 0), refusalsLogged(), AGENT.process().log());
    }

    private long refusalsLogged() throws Exception {
        return AGENT.process().log().lines().filter(line -> line.contains("Refused a connection")).count();
    }
}
