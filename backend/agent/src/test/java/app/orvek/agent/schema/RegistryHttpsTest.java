package app.orvek.agent.schema;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import app.orvek.agent.SchemaRegistrySandbox;
import app.orvek.agent.TestAgent;
import app.orvek.agent.message.MessageTopic;
import app.orvek.harness.AgentClient.Reply;
import app.orvek.harness.Sandbox;
import com.fasterxml.jackson.databind.JsonNode;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Base64;
import java.util.Map;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/** A registry served over https, trusted through the cluster's trust store, here a PEM file. */
class RegistryHttpsTest {
    private static final String SCHEMA = "{\"type\":\"record\",\"name\":\"Tls\",\"fields\":[{\"name\":\"n\",\"type\":\"string\"}]}";

    @TempDir
    Path dir;

    @Test
    void aPemTrustStoreReachesTheRegistryAndAnotherCertificateIsRefused() throws Exception {
        Path trusted = pem(dir.resolve("broker.pem"), "build/sandbox/ssl/broker.crt");
        Path stranger = pem(dir.resolve("stranger.pem"), "build/sandbox/ssl/client.crt");
        try (SchemaRegistrySandbox.Https registry = SchemaRegistrySandbox.startHttps(dir.resolve("registry"));
             TestAgent agent = TestAgent.start()) {
            // The broker's SSL listener has the same certificate: one PEM file serves both.
            String clusterId = agent.register(cluster(registry.url, trusted));
            String subjects = "/api/v1/clusters/" + clusterId + "/schemas/subjects";
            Reply registered = agent.post(subjects + "/tls-value/versions", Map.of("schema", SCHEMA));
            assertEquals(201, registered.status(), registered.text());
            try (MessageTopic topic = MessageTopic.create(agent, clusterId, "registry-https", 1)) {
                Map<String, Object> record = MessageTopic.record(null, "NULL", "{\"n\":\"x\"}", null, 0, null);
                record.put("valueSchema", Map.of("subject", "tls-value"));
                assertEquals(201, topic.produce(record).status());
                JsonNode decoded = topic.browse("position=EARLIEST&limit=1").json().get("records").get(0).get("valueSchema");
                assertEquals("{\"n\":\"x\"}", decoded.get("json").asText(), decoded.toString());
            }
            Reply checked = agent.post("/api/v1/clusters/test-registry", Map.of("schemaRegistryUrl", registry.url,
                    "sslTruststoreLocation", trusted.toString()));
            assertTrue(checked.json().get("success").asBoolean(), checked.text());

            Reply refused = agent.get("/api/v1/clusters/" + agent.register(cluster(registry.url, stranger)) + "/schemas/subjects");
            assertEquals(502, refused.status(), refused.text());
            assertTrue(refused.json().get("message").asText().contains("cannot be reached"), refused.text());
            Reply strangerCheck = agent.post("/api/v1/clusters/test-registry", Map.of("schemaRegistryUrl", registry.url,
                    "sslTruststoreLocation", stranger.toString()));
            assertFalse(strangerCheck.json().get("success").asBoolean(), strangerCheck.text());
        }
    }

    private static Map<String, Object> cluster(String registryUrl, Path pem) {
        Map<String, Object> body = Sandbox.sslCluster("registry-https");
        body.put("sslTruststoreLocation", pem.toString());
        body.put("sslTruststorePassword", null);
        body.put("schemaRegistryUrl", registryUrl);
        return body;
    }

    /** The sandbox's DER certificate written as PEM text. */
    private static Path pem(Path to, String der) throws Exception {
        byte[] certificate = Files.readAllBytes(Sandbox.repoRoot().resolve(der));
        Files.writeString(to, "-----BEGIN CERTIFICATE-----\n"
                + Base64.getMimeEncoder(64, "\n".getBytes(StandardCharsets.US_ASCII)).encodeToString(certificate)
                + "\n-----END CERTIFICATE-----\n");
        return to;
    }
}
