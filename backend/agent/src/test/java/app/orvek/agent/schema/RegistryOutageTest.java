package app.orvek.agent.schema;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import app.orvek.harness.Sandbox;
import app.orvek.agent.SchemaRegistrySandbox;
import app.orvek.agent.TestAgent;
import app.orvek.harness.AgentClient.Reply;
import app.orvek.agent.message.MessageTopic;
import com.fasterxml.jackson.databind.JsonNode;
import java.io.IOException;
import java.net.InetAddress;
import java.net.ServerSocket;
import java.net.Socket;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.concurrent.atomic.AtomicInteger;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

/** A schema that cannot be had leaves the raw bytes with the reason, and is asked for once, not per record. */
class RegistryOutageTest {
    private static TestAgent agent;

    @BeforeAll
    static void start() throws Exception {
        agent = TestAgent.start();
    }

    @AfterAll
    static void stop() throws Exception {
        agent.close();
    }

    @Test
    void anUnknownSchemaIdKeepsTheRawBytesWithTheRegistrysReason() {
        String clusterId = agent.register(SchemaRegistrySandbox.cluster("unknown-id"));
        try (MessageTopic topic = MessageTopic.create(agent, clusterId, "schema-unknown", 1)) {
            produceFramed(topic, 987_654, 3);
            for (JsonNode message : browse(topic)) {
                JsonNode schema = message.get("valueSchema");
                assertEquals(987_654, schema.get("schemaId").asInt());
                assertTrue(schema.get("json").isNull());
                assertTrue(schema.get("format").isNull());
                assertTrue(schema.get("error").asText().contains("987654"), schema.toString());
                assertTrue(message.get("value").asText().length() > 5, "the raw bytes are kept");
            }
        }
    }

    /** A registry that accepts connections and never answers: one wait for the whole browse, then remembered. */
    @Test
    void aSilentRegistryIsAskedOnceAndPlainRecordsNeverAskIt() throws Exception {
        try (SilentServer silent = new SilentServer()) {
            String clusterId = agent.register(withRegistry("silent", "http://127.0.0.1:" + silent.port()));
            try (MessageTopic topic = MessageTopic.create(agent, clusterId, "schema-silent", 1)) {
                assertEquals(201, topic.produce(MessageTopic.record(null, "NULL", "{\"plain\":true}", "STRING", 0, null)).status());
                JsonNode plain = browse(topic).get(0);
                assertTrue(plain.get("valueSchema").isNull());
                assertEquals(0, silent.accepted.get(), "a plain record made the agent call the registry");

                produceFramed(topic, 41, 4);
                List<JsonNode> first = browse(topic);
                List<JsonNode> second = browse(topic);
                for (JsonNode message : first.subList(1, first.size())) {
                    assertTrue(message.get("valueSchema").get("error").asText().contains("no answer"),
                            message.get("valueSchema").toString());
                }
                assertEquals(first.get(2).get("valueSchema"), second.get(2).get("valueSchema"));
                assertEquals(1, silent.accepted.get(), "the registry was asked again for a schema that failed");
            }
        }
    }

    @Test
    void aStoppedRegistryKeepsTheRawBytesWithItsReason() throws Exception {
        int closedPort;
        try (ServerSocket probe = new ServerSocket(0, 1, InetAddress.getLoopbackAddress())) {
            closedPort = probe.getLocalPort();
        }
        String clusterId = agent.register(withRegistry("stopped", "http://127.0.0.1:" + closedPort));
        try (MessageTopic topic = MessageTopic.create(agent, clusterId, "schema-stopped", 1)) {
            produceFramed(topic, 7, 2);
            for (JsonNode message : browse(topic)) {
                assertTrue(message.get("valueSchema").get("error").asText().contains("cannot be reached"),
                        message.get("valueSchema").toString());
            }
            Reply subjects = agent.get("/api/v1/clusters/" + clusterId + "/schemas/subjects");
            assertEquals(502, subjects.status(), subjects.text());
            assertTrue(subjects.json().get("message").asText().contains("cannot be reached"));
        }
    }

    private static Map<String, Object> withRegistry(String name, String url) {
        Map<String, Object> cluster = Sandbox.plaintextCluster(name);
        cluster.put("schemaRegistryUrl", url);
        return cluster;
    }

    private static void produceFramed(MessageTopic topic, int schemaId, int count) {
        for (int i = 0; i < count; i++) {
            String raw = Framed.base64(schemaId, ("body-" + i).getBytes(StandardCharsets.UTF_8));
            Reply produced = topic.produce(MessageTopic.record(null, "NULL", raw, "BASE64", 0, null));
            assertEquals(201, produced.status(), produced.text());
        }
    }

    private static List<JsonNode> browse(MessageTopic topic) {
        Reply browsed = topic.browse("position=EARLIEST&limit=50");
        assertEquals(200, browsed.status(), browsed.text());
        List<JsonNode> records = new ArrayList<>();
        browsed.json().get("records").forEach(records::add);
        return records;
    }

    /** Accepts connections, counts them, reads nothing and answers nothing. */
    private static final class SilentServer implements AutoCloseable {
        final AtomicInteger accepted = new AtomicInteger();
        private final ServerSocket server = new ServerSocket(0, 50, InetAddress.getLoopbackAddress());
        private final List<Socket> held = new ArrayList<>();
        private final Thread acceptor = new Thread(this::accept, "silent-registry");

        SilentServer() throws IOException {
            acceptor.setDaemon(true);
            acceptor.start();
        }

        int port() {
            return server.getLocalPort();
        }

        private void accept() {
            try {
                while (true) {
                    Socket socket = server.accept();
                    synchronized (held) {
                        held.add(socket);
                    }
                    accepted.incrementAndGet();
                }
            } catch (IOException e) {
                // closed
            }
        }

        @Override
        public void close() throws IOException {
            server.close();
            synchronized (held) {
                for (Socket socket : held) {
                    socket.close();
                }
            }
        }
    }
}
