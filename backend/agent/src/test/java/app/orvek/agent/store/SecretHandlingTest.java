package app.orvek.agent.store;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import app.orvek.agent.TestAgent;
import app.orvek.harness.AgentClient.Reply;
import app.orvek.harness.Sandbox;
import java.io.ByteArrayOutputStream;
import java.io.OutputStream;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.attribute.PosixFilePermissions;
import java.security.SecureRandom;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.UUID;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;

class SecretHandlingTest {

    /** Every secret field carries a canary; none may appear in any answer, log line or stored file. */
    @Test
    void canarySecretsNeverLeaveTheAgentOrReachTheDisk() throws Exception {
        String canary = "canary-" + UUID.randomUUID();
        List<String> answers = new ArrayList<>();
        ByteArrayOutputStream log = new ByteArrayOutputStream();
        PrintStream out = System.out;
        PrintStream err = System.err;
        System.setOut(new PrintStream(new Tee(out, log), true));
        System.setErr(new PrintStream(new Tee(err, log), true));
        try (TestAgent agent = TestAgent.start()) {
            Map<String, Object> sasl = Sandbox.saslCluster("canary", "PLAIN", Sandbox.PLAIN_USER, canary + "-sasl");
            Map<String, Object> ssl = Sandbox.sslCluster("canary-ssl");
            ssl.put("sslTruststorePassword", canary + "-trust");
            ssl.put("sslKeystoreLocation", "/nonexistent/" + "keystore.p12");
            ssl.put("sslKeystorePassword", canary + "-keystore");
            ssl.put("sslKeyPassword", canary + "-key");
            Map<String, Object> oauth = Sandbox.cluster("canary-oauth", Sandbox.sasl(), "SASL_PLAINTEXT");
            oauth.put("saslMechanism", "OAUTHBEARER");
            oauth.put("oauthTokenEndpoint", "http://127.0.0.1:1/token");
            oauth.put("oauthClientId", "client");
            oauth.put("oauthClientSecret", canary + "-oauth");

            for (Map<String, Object> registration : List.of(sasl, ssl, oauth)) {
                Reply created = agent.post("/api/v1/clusters", registration);
                assertEquals(201, created.status(), created.text());
                String id = created.json().get("id").asText();
                answers.add(created.text());
                answers.add(agent.get("/api/v1/clusters/" + id).text());
                answers.add(agent.post("/api/v1/clusters/" + id + "/test-connection", Map.of()).text());
                answers.add(agent.post("/api/v1/clusters/test-connection", registration).text());
                answers.add(agent.get("/api/v1/clusters/" + id + "/overview").text());
                answers.add(agent.put("/api/v1/clusters/" + id, registration).text());
            }
            answers.add(agent.get("/api/v1/clusters?page=0&size=100").text());
            agent.stop();
            assertNoCanaryIn(agent.dataDir, canary);
        } finally {
            System.setOut(out);
            System.setErr(err);
        }
        for (String answer : answers) {
            assertFalse(answer.contains(canary), answer);
        }
        assertFalse(log.toString(StandardCharsets.UTF_8).contains(canary), "the log holds a secret");
    }

    private static void assertNoCanaryIn(Path dataDir, String canary) throws Exception {
        try (Stream<Path> files = Files.walk(dataDir)) {
            for (Path file : files.filter(Files::isRegularFile).toList()) {
                assertFalse(new String(Files.readAllBytes(file), StandardCharsets.ISO_8859_1).contains(canary), file.toString());
            }
        }
    }

    @Test
    void keyFileIsReadableOnlyByTheUser() throws Exception {
        try (TestAgent agent = TestAgent.start()) {
            Path key;
            try (Stream<Path> files = Files.list(agent.dataDir)) {
                key = files.filter(f -> f.getFileName().toString().endsWith(".key")).findFirst().orElseThrow();
            }
            assertEquals("rw-------", PosixFilePermissions.toString(Files.getPosixFilePermissions(key)));
        }
    }

    @Test
    void registrationsAndSecretsSurviveARestart() throws Exception {
        try (TestAgent first = TestAgent.start()) {
            String id = first.register(Sandbox.saslCluster("kept", "SCRAM_SHA_256", Sandbox.SCRAM_USER, Sandbox.SCRAM_PASSWORD));
            first.stop();
            try (TestAgent second = TestAgent.startOn(first.dataDir)) {
                assertEquals("kept", second.get("/api/v1/clusters/" + id).json().get("name").asText());
                Reply test = second.post("/api/v1/clusters/" + id + "/test-connection", Map.of());
                assertTrue(test.json().get("success").asBoolean(), test.text());
            }
        }
    }

    @Test
    void aReplacedKeyShowsSecretsAsMissingInsteadOfFailing() throws Exception {
        try (TestAgent first = TestAgent.start()) {
            String id = first.register(Sandbox.saslCluster("rekeyed", "PLAIN", Sandbox.PLAIN_USER, Sandbox.PLAIN_PASSWORD));
            first.stop();
            try (Stream<Path> files = Files.list(first.dataDir)) {
                Path key = files.filter(f -> f.getFileName().toString().endsWith(".key")).findFirst().orElseThrow();
                byte[] other = new byte[32];
                new SecureRandom().nextBytes(other);
                Files.write(key, other);
            }
            try (TestAgent second = TestAgent.startOn(first.dataDir)) {
                Reply cluster = second.get("/api/v1/clusters/" + id);
                assertEquals(200, cluster.status(), cluster.text());
                assertFalse(cluster.json().get("hasSaslCredentials").asBoolean());
                assertEquals(200, second.get("/api/v1/clusters").status());
            }
        }
    }

    /** Copies everything written to the real stream into a buffer too. */
    private static final class Tee extends OutputStream {
        private final OutputStream first;
        private final OutputStream second;

        Tee(OutputStream first, OutputStream second) {
            this.first = first;
            this.second = second;
        }

        @Override
        public synchronized void write(int b) throws java.io.IOException {
            first.write(b);
            second.write(b);
        }

        @Override
        public synchronized void write(byte[] b, int off, int len) throws java.io.IOException {
            first.write(b, off, len);
            second.write(b, off, len);
        }
    }
}
