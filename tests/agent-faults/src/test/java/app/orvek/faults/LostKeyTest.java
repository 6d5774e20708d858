package app.orvek.faults;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import app.orvek.harness.AgentProcess;
import app.orvek.harness.Sandbox;
import java.nio.file.Files;
import java.nio.file.Path;
import java.sql.Connection;
import java.sql.DriverManager;
import java.sql.ResultSet;
import java.time.Duration;
import java.util.Map;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * The key file opens the stored secrets. An agent that made a new key when it was lost would show every
 * secret as missing and overwrite the old ciphertexts on the next save, so restoring the key could no
 * longer recover them: with secrets stored it must refuse to start instead, naming the key file.
 */
class LostKeyTest {
    private static final String NOWHERE = "127.0.0.1:9";

    @TempDir
    Path dataDir;

    @Test
    void aLostKeyWithSecretsStoredStopsTheStartNamingTheKeyFile() throws Exception {
        try (AgentProcess agent = AgentProcess.start(dataDir)) {
            Map<String, Object> sasl = Sandbox.cluster("with a secret", NOWHERE, "PLAINTEXT");
            sasl.put("securityProtocol", "SASL_PLAINTEXT");
            sasl.put("saslMechanism", "PLAIN");
            sasl.put("saslUsername", "user");
            sasl.put("saslPassword", "password");
            agent.client.post("/api/v1/clusters", sasl).ok();
        }
        Path key = dataDir.resolve("orvek-agent.key");
        Files.delete(key);

        AgentProcess restarted = AgentProcess.spawn(Sandbox.agentJava(), Sandbox.agentJar(), dataDir, "");
        try (restarted) {
            assertNotEquals(0, restarted.awaitExit(Duration.ofSeconds(60)));
            assertTrue(restarted.log().contains(key.toString()), restarted.log());
        }
        assertFalse(Files.exists(key), "a new key was made");
        assertEquals(1, storedPasswords(), "the ciphertext is still there for the restored key");
    }

    @Test
    void aLostKeyWithoutSecretsIsSimplyMadeAgain() throws Exception {
        try (AgentProcess agent = AgentProcess.start(dataDir)) {
            agent.client.register(Sandbox.cluster("no secret", NOWHERE, "PLAINTEXT"));
        }
        Files.delete(dataDir.resolve("orvek-agent.key"));
        try (AgentProcess agent = AgentProcess.start(dataDir)) {
            assertEquals(1, agent.client.get("/api/v1/clusters").ok().json().get("totalElements").asInt());
        }
    }

    private long storedPasswords() throws Exception {
        try (Connection c = DriverManager.getConnection("jdbc:sqlite:" + dataDir.resolve("orvek-agent.db"));
             ResultSet rs = c.createStatement().executeQuery("SELECT COUNT(*) FROM clusters WHERE sasl_password IS NOT NULL")) {
            return rs.getLong(1);
        }
    }
}
