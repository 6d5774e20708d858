package app.orvek.harness;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.LinkedHashMap;
import java.util.Map;
import java.util.UUID;

/**
 * The sandbox broker's listeners and test credentials (fixtures of scripts/local-kafka.sh), registration
 * bodies for them, and where the repository and the built agent jar are.
 */
public final class Sandbox {
    public static final int PLAINTEXT_PORT = port("ORVEK_SANDBOX_PLAINTEXT_PORT", 9092);
    public static final int SASL_PORT = port("ORVEK_SANDBOX_SASL_PORT", 9093);
    public static final int SSL_PORT = port("ORVEK_SANDBOX_SSL_PORT", 9094);
    public static final int SASL_SSL_PORT = port("ORVEK_SANDBOX_SASL_SSL_PORT", 9096);
    /** TLS that asks the client for its certificate. */
    public static final int MTLS_PORT = port("ORVEK_SANDBOX_MTLS_PORT", 9097);

    public static final String PLAIN_USER = "orvek";
    public static final String PLAIN_PASSWORD = "orvek-secret";
    public static final String SCRAM_USER = "orvek-scram";
    public static final String SCRAM_PASSWORD = "orvek-scram-secret";
    public static final String TRUSTSTORE_PASSWORD = "orvek-trust";
    public static final String CLIENT_KEYSTORE_PASSWORD = "orvek-client";

    private Sandbox() {
    }

    public static String plaintext() {
        return "127.0.0.1:" + PLAINTEXT_PORT;
    }

    public static String sasl() {
        return "127.0.0.1:" + SASL_PORT;
    }

    public static String ssl() {
        return "127.0.0.1:" + SSL_PORT;
    }

    public static Path truststore() {
        return repoRoot().resolve("build/sandbox/ssl/client.truststore.p12");
    }

    public static Path clientKeystore() {
        return repoRoot().resolve("build/sandbox/ssl/client.keystore.p12");
    }

    /** The sandbox broker's log, an independent witness of what reached it. */
    public static Path brokerLog() {
        return repoRoot().resolve("build/sandbox/broker.log");
    }

    /** A topic name no other test run uses. */
    public static String uniqueTopic(String prefix) {
        return prefix + "-" + UUID.randomUUID().toString().substring(0, 8);
    }

    /** A cluster registration body with every field present, as the interface sends it. */
    public static Map<String, Object> cluster(String name, String bootstrap, String protocol) {
        Map<String, Object> body = new LinkedHashMap<>();
        body.put("name", name);
        body.put("bootstrapServers", bootstrap);
        body.put("description", null);
        body.put("color", "#23408e");
        body.put("securityProtocol", protocol);
        for (String field : new String[] {"saslMechanism", "saslUsername", "saslPassword", "oauthTokenEndpoint",
                "oauthClientId", "oauthClientSecret", "oauthScope", "sslTruststoreLocation", "sslTruststorePassword",
                "sslKeystoreLocation", "sslKeystorePassword", "sslKeyPassword"}) {
            body.put(field, null);
        }
        return body;
    }

    public static Map<String, Object> plaintextCluster(String name) {
        return cluster(name, plaintext(), "PLAINTEXT");
    }

    public static Map<String, Object> saslCluster(String name, String mechanism, String user, String password) {
        Map<String, Object> body = cluster(name, sasl(), "SASL_PLAINTEXT");
        body.put("saslMechanism", mechanism);
        body.put("saslUsername", user);
        body.put("saslPassword", password);
        return body;
    }

    /** An OAUTHBEARER registration of a cluster nobody runs: for what the agent stores and checks, not for connecting. */
    public static Map<String, Object> oauthCluster(String name, String tokenEndpoint) {
        Map<String, Object> body = cluster(name, "idp-kafka:9093", "SASL_SSL");
        body.put("saslMechanism", "OAUTHBEARER");
        body.put("oauthTokenEndpoint", tokenEndpoint);
        body.put("oauthClientId", "client");
        body.put("oauthClientSecret", "secret");
        return body;
    }

    public static Map<String, Object> sslCluster(String name) {
        return trusting(cluster(name, ssl(), "SSL"));
    }

    public static Map<String, Object> saslSslCluster(String name, String mechanism, String user, String password) {
        Map<String, Object> body = trusting(cluster(name, "127.0.0.1:" + SASL_SSL_PORT, "SASL_SSL"));
        body.put("saslMechanism", mechanism);
        body.put("saslUsername", user);
        body.put("saslPassword", password);
        return body;
    }

    /** A registration for the listener that wants a client certificate, carrying one. */
    public static Map<String, Object> clientCertificateCluster(String name) {
        Map<String, Object> body = trusting(cluster(name, "127.0.0.1:" + MTLS_PORT, "SSL"));
        body.put("sslKeystoreLocation", clientKeystore().toString());
        body.put("sslKeystorePassword", CLIENT_KEYSTORE_PASSWORD);
        body.put("sslKeyPassword", CLIENT_KEYSTORE_PASSWORD);
        return body;
    }

    private static Map<String, Object> trusting(Map<String, Object> body) {
        body.put("sslTruststoreLocation", truststore().toString());
        body.put("sslTruststorePassword", TRUSTSTORE_PASSWORD);
        return body;
    }

    /** The agent jar the host stages: ORVEK_AGENT_JAR when set, the build's own otherwise. */
    public static Path agentJar() {
        String explicit = System.getenv("ORVEK_AGENT_JAR");
        Path jar = explicit != null && !explicit.isBlank()
                ? Path.of(explicit)
                : repoRoot().resolve("backend/agent/build/libs/orvek-agent.jar");
        if (!Files.isRegularFile(jar)) {
            throw new IllegalStateException(jar + " is missing; run 'make agent' first");
        }
        return jar;
    }

    /** The Java the tests start the agent with: ORVEK_AGENT_JAVA when set (the test run's staged runtime), the caller's otherwise. */
    public static Path agentJava() {
        String explicit = System.getenv("ORVEK_AGENT_JAVA");
        return explicit != null && !explicit.isBlank() ? Path.of(explicit) : AgentProcess.JAVA;
    }

    public static Path repoRoot() {
        Path dir = Path.of("").toAbsolutePath();
        while (dir != null && !Files.exists(dir.resolve("scripts/local-kafka.sh"))) {
            dir = dir.getParent();
        }
        if (dir == null) {
            throw new IllegalStateException("Run the tests inside the Orvek repository");
        }
        return dir;
    }

    /** A port from the environment variable the sandbox scripts read, or their default. */
    public static int port(String variable, int fallback) {
        String value = System.getenv(variable);
        return value == null || value.isBlank() ? fallback : Integer.parseInt(value.trim());
    }
}
