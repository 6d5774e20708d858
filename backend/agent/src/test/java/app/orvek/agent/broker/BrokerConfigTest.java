package app.orvek.agent.broker;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import app.orvek.agent.BrokerCluster;
import app.orvek.agent.TestAgent;
import app.orvek.harness.AgentClient.Reply;
import app.orvek.harness.Sandbox;
import com.fasterxml.jackson.databind.JsonNode;
import java.net.ServerSocket;
import java.util.List;
import java.util.Map;
import java.util.stream.StreamSupport;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;
import org.junit.jupiter.params.provider.ValueSource;

/** A broker's configuration: read with sources, dynamic entries changed and reset, bad changes refused with the reason. */
class BrokerConfigTest {
    private static final int BROKER = 2;
    private static final String SETTING = "message.max.bytes";
    private static TestAgent agent;
    private static String cluster;
    private static String config;

    @BeforeAll
    static void start() throws Exception {
        BrokerCluster.ensureRunning();
        agent = TestAgent.start();
        cluster = "/api/v1/clusters/" + agent.register(Sandbox.cluster("three brokers", BrokerCluster.bootstrap(), "PLAINTEXT"));
        config = cluster + "/brokers/" + BROKER + "/config";
    }

    @AfterAll
    static void stop() throws Exception {
        agent.put(config, Map.of("set", Map.of(), "reset", List.of(SETTING)));
        agent.close();
    }

    @Test
    void dynamicSettingIsChangedReadBackAndResetAsKafkaSeesIt() {
        Reply set = agent.put(config, Map.of("set", Map.of(SETTING, "2000000"), "reset", List.of()));
        assertEquals(200, set.status(), set.text());
        JsonNode changed = entry(set.json(), SETTING);
        assertEquals("2000000", changed.get("value").asText());
        assertEquals("DYNAMIC_BROKER", changed.get("source").asText());
        assertFalse(changed.get("isDefault").asBoolean());
        assertEquals(changed, entry(agent.get(config).json(), SETTING));
        assertTrue(kafkaDynamicConfigs().contains(SETTING + "=2000000"), kafkaDynamicConfigs());

        Reply reset = agent.put(config, Map.of("set", Map.of(), "reset", List.of(SETTING)));
        assertEquals(200, reset.status(), reset.text());
        JsonNode restored = entry(reset.json(), SETTING);
        assertEquals("DEFAULT", restored.get("source").asText());
        assertTrue(restored.get("isDefault").asBoolean());
        assertFalse(kafkaDynamicConfigs().contains(SETTING), kafkaDynamicConfigs());
    }

    @Test
    void entriesCarryTheirSourceAndReadOnlyFlag() {
        JsonNode entries = agent.get(config).json();
        JsonNode nodeId = entry(entries, "node.id");
        assertEquals(Integer.toString(BROKER), nodeId.get("value").asText());
        assertEquals("STATIC_BROKER", nodeId.get("source").asText());
        assertTrue(nodeId.get("readOnly").asBoolean());
        assertEquals("DEFAULT", entry(entries, "num.replica.fetchers").get("source").asText());
        List<String> names = StreamSupport.stream(entries.spliterator(), false).map(e -> e.get("name").asText()).toList();
        assertEquals(names.stream().sorted().toList(), names);
    }

    @ParameterizedTest(name = "{0}")
    @CsvSource(delimiter = '|', value = {
        "read-only entry      | {\"set\":{\"log.dirs\":\"/tmp/elsewhere\"},\"reset\":[]}   | Cannot update these configs dynamically",
        "invalid value        | {\"set\":{\"message.max.bytes\":\"lots\"},\"reset\":[]}    | message.max.bytes",
        "unknown reset        | {\"set\":{},\"reset\":[\"no.such.setting\"]}               | Unknown broker config name: no.such.setting",
        "set and reset at once | {\"set\":{\"message.max.bytes\":\"1\"},\"reset\":[\"message.max.bytes\"]} | cannot be both set and reset",
        "empty name           | {\"set\":{\"\":\"1\"},\"reset\":[]}                        | empty configuration name",
    })
    void badChangeIsRefusedWithTheReason(String label, String body, String reason) {
        Reply reply = agent.put(config, body);
        assertEquals(400, reply.status(), reply.text());
        assertTrue(reply.json().get("message").asText().contains(reason), reply.text());
    }

    @ParameterizedTest
    @ValueSource(strings = {"99", "-1", "two"})
    void unknownBrokerIsNotFound(String id) {
        Reply reply = agent.get(cluster + "/brokers/" + id + "/config");
        assertEquals(404, reply.status(), reply.text());
        assertEquals("Broker " + id + " not found", reply.json().get("message").asText());
    }

    /** The one-node sandbox keeps SASL passwords in its static configuration. */
    @Test
    void sensitiveValuesNeverLeaveTheAgent() {
        String sandbox = "/api/v1/clusters/" + agent.register(Sandbox.plaintextCluster("sandbox"));
        Reply reply = agent.get(sandbox + "/brokers/1/config");
        assertEquals(200, reply.status(), reply.text());
        JsonNode jaas = entry(reply.json(), "listener.name.sasl_plaintext.plain.sasl.jaas.config");
        assertTrue(jaas.get("sensitive").asBoolean());
        assertTrue(jaas.get("value").isNull());
        assertEquals("STATIC_BROKER", jaas.get("source").asText());
        assertFalse(reply.text().contains(Sandbox.PLAIN_PASSWORD));
    }

    @ParameterizedTest
    @ValueSource(strings = {"/health", "/brokers/1/config"})
    void unreachableClusterIsAGatewayFailure(String path) throws Exception {
        int closedPort;
        try (ServerSocket socket = new ServerSocket(0)) {
            closedPort = socket.getLocalPort();
        }
        String gone = "/api/v1/clusters/" + agent.register(Sandbox.cluster("gone", "127.0.0.1:" + closedPort, "PLAINTEXT"));
        Reply reply = agent.get(gone + path);
        assertTrue(reply.status() == 502 || reply.status() == 504, reply.status() + " " + reply.text());
        assertFalse(reply.json().get("message").asText().isBlank());
    }

    private static JsonNode entry(JsonNode entries, String name) {
        for (JsonNode e : entries) {
            if (e.get("name").asText().equals(name)) {
                return e;
            }
        }
        throw new AssertionError(name + " not among " + entries.size() + " entries");
    }

    /** Kafka's config command: the broker's dynamic entries as it lists them. */
    private static String kafkaDynamicConfigs() {
        return BrokerCluster.tool("kafka.admin.ConfigCommand", "--bootstrap-server", BrokerCluster.bootstrap(),
                "--describe", "--entity-type", "brokers", "--entity-name", Integer.toString(BROKER));
    }
}
