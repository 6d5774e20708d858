package app.orvek.faults;

import app.orvek.harness.AgentClient;
import app.orvek.harness.AgentProcess;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.LinkedHashMap;
import java.util.Map;

/** Where the tests find the agent jar and the shared sandbox broker, and how they register it. */
final class Sandbox {
    static final Path REPOSITORY = Path.of(System.getProperty("orvek.repository", "../..")).toAbsolutePath().normalize();
    static final int PLAINTEXT_PORT = Integer.parseInt(System.getenv().getOrDefault("ORVEK_SANDBOX_PLAINTEXT_PORT", "9092"));
    static final String BOOTSTRAP = "127.0.0.1:" + PLAINTEXT_PORT;

    private Sandbox() {
    }

    static Path agentJar() {
        String explicit = System.getenv("ORVEK_AGENT_JAR");
        Path jar = explicit != null && !explicit.isBlank()
                ? Path.of(explicit)
                : REPOSITORY.resolve("backend/agent/build/libs/orvek-agent.jar");
        if (!Files.isRegularFile(jar)) {
            throw new IllegalStateException(jar + " is missing; run 'make agent' first");
        }
        return jar;
    }

    static Path java() {
        return Path.of(System.getProperty("java.home"), "bin", "java");
    }

    /** The real agent jar on a data folder of its own, answering. */
    static AgentProcess startAgent(Path dataDir) throws Exception {
        return AgentProcess.start(java(), agentJar(), dataDir);
    }

    /** A complete registration body for a PLAINTEXT cluster, every member present as the interface sends it. */
    static Map<String, Object> cluster(String name, String bootstrap) {
        Map<String, Object> body = new LinkedHashMap<>();
        body.put("name", name);
        body.put("bootstrapServers", bootstrap);
        body.put("description", null);
        body.put("color", "");
        body.put("securityProtocol", "PLAINTEXT");
        for (String member : new String[] {"saslMechanism", "saslUsername", "saslPassword", "oauthTokenEndpoint",
                "oauthClientId", "oauthClientSecret", "oauthScope", "sslTruststoreLocation", "sslTruststorePassword",
                "sslKeystoreLocation", "sslKeystorePassword", "sslKeyPassword"}) {
            body.put(member, null);
        }
        return body;
    }

    static String register(AgentClient agent, String name, String bootstrap) throws Exception {
        return agent.post("/api/v1/clusters", cluster(name, bootstrap)).ok().json().get("id").asText();
    }

    static String topicPath(String clusterId, String topic) {
        return "/api/v1/clusters/" + clusterId + "/topics/" + topic;
    }

    /**
     * Whether this agent serves the message endpoints yet (they arrive after the cluster and topic
     * ones): asked of a topic that exists, only a missing endpoint answers 404.
     */
    static boolean servesMessages(AgentClient agent, String clusterId, String topic) throws Exception {
        return agent.get(topicPath(clusterId, topic) + "/messages?position=LATEST&limit=1").status() != 404;
    }
}
