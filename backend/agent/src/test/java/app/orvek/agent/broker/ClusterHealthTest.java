package app.orvek.agent.broker;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import app.orvek.agent.BrokerCluster;
import app.orvek.agent.TestAgent;
import app.orvek.harness.AgentClient.Reply;
import app.orvek.harness.Sandbox;
import com.fasterxml.jackson.databind.JsonNode;
import java.util.List;
import java.util.Map;
import java.util.Set;
import java.util.TreeMap;
import java.util.TreeSet;
import java.util.function.Predicate;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import java.util.stream.StreamSupport;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

/**
 * Health and brokers on the real three-node cluster while a node is away and after it is back,
 * checked against Kafka's own topic and metadata-quorum commands.
 */
class ClusterHealthTest {
    private static final int AWAY = 3;
    private static TestAgent agent;
    private static String cluster;
    /** Replication factor 3 with the cluster's min.insync.replicas of 2: one node away leaves it writable. */
    private static String spread;
    /** Replication factor 3 and min.insync.replicas 3: one node away puts it under its minimum. */
    private static String strict;

    @BeforeAll
    static void start() throws Exception {
        BrokerCluster.ensureRunning();
        agent = TestAgent.start();
        cluster = "/api/v1/clusters/" + agent.register(Sandbox.cluster("three brokers", BrokerCluster.bootstrap(), "PLAINTEXT"));
        spread = create("health-spread", 3, Map.of());
        strict = create("health-strict", 1, Map.of("min.insync.replicas", "3"));
    }

    @AfterAll
    static void stop() throws Exception {
        agent.delete(cluster + "/topics/" + spread);
        agent.delete(cluster + "/topics/" + strict);
        agent.close();
    }

    @Test
    void aStoppedBrokerShowsDownWithItsPartitionsUntilItReturns() {
        List<String> ours = List.of(spread, strict);
        awaitHealth("all clear before", h -> h.get("onlineBrokers").asInt() == 3 && partitions("UNDER_REPLICATED", ours).isEmpty());

        BrokerCluster.stopBroker(AWAY);
        try {
            long stopped = System.nanoTime();
            JsonNode health = awaitHealth("node " + AWAY + " missing",
                    h -> h.get("onlineBrokers").asInt() == 2 && partitions("UNDER_REPLICATED", ours).size() == 4);
            System.out.printf("health showed the stopped node after %.1f s%n", (System.nanoTime() - stopped) / 1e9);
            assertEquals(3, health.get("expectedBrokers").asInt());
            assertEquals(0, health.get("offline").asInt());

            assertEquals(KafkaTopicsView.listed("--under-replicated-partitions", ours), partitions("UNDER_REPLICATED", ours));
            assertEquals(Set.of(strict + "-0"), partitions("UNDER_MIN_ISR", ours));
            assertEquals(KafkaTopicsView.listed("--under-min-isr-partitions", ours), partitions("UNDER_MIN_ISR", ours));
            assertEquals(KafkaTopicsView.listed("--unavailable-partitions", ours), partitions("OFFLINE", ours));
            assertEquals(KafkaTopicsView.notPreferred(ours), partitions("NOT_PREFERRED", ours));

            JsonNode away = broker(AWAY);
            assertFalse(away.get("online").asBoolean(), away.toString());
            assertTrue(away.get("replicaCount").asInt() >= 4, away.toString());
            assertTrue(away.get("outOfSyncReplicaCount").asInt() >= 4, away.toString());
            assertEquals(0, away.get("leaderCount").asInt(), away.toString());
            assertTrue(away.get("totalBytes").isNull(), away.toString());
            assertEquals("127.0.0.1", away.get("host").asText());

            Reply config = agent.get(cluster + "/brokers/" + AWAY + "/config");
            assertEquals(502, config.status(), config.text());
            assertTrue(config.json().get("message").asText().contains("offline"), config.text());

            assertEquals(Map.of(spread, 3, strict, 1), badges(ours));
        } finally {
            BrokerCluster.startBroker(AWAY);
        }

        awaitHealth("all clear after", h -> h.get("onlineBrokers").asInt() == 3 && partitions("UNDER_REPLICATED", ours).isEmpty());
        JsonNode back = broker(AWAY);
        assertTrue(back.get("online").asBoolean(), back.toString());
        assertEquals(0, back.get("outOfSyncReplicaCount").asInt(), back.toString());
        assertFalse(back.get("logDirs").isEmpty(), back.toString());
        assertEquals(Map.of(spread, 0, strict, 0), badges(ours));
    }

    @Test
    void brokersListEveryNodeWithItsShareAndDisks() {
        awaitHealth("all nodes up", h -> h.get("onlineBrokers").asInt() == 3);
        JsonNode brokers = agent.get(cluster + "/brokers").json();
        assertEquals(3, brokers.size(), brokers.toString());
        int leaders = 0;
        for (int i = 0; i < 3; i++) {
            JsonNode b = brokers.get(i);
            assertEquals(i + 1, b.get("id").asInt());
            assertEquals(BrokerCluster.bootstrap().split(",")[i], b.get("host").asText() + ":" + b.get("port").asInt());
            assertTrue(b.get("online").asBoolean());
            assertTrue(b.get("replicaCount").asInt() >= 4, b.toString());
            JsonNode dir = b.get("logDirs").get(0);
            assertTrue(dir.get("path").asText().endsWith("node-" + (i + 1) + "/data"), dir.toString());
            assertTrue(dir.get("error").isNull());
            assertEquals(dir.get("sizeBytes").asLong(), b.get("totalBytes").asLong());
            leaders += b.get("leaderCount").asInt();
        }
        assertEquals(agent.get(cluster + "/health").json().get("partitions").asInt(), leaders);
    }

    @Test
    void quorumAndControllerMatchKafkasMetadataQuorumCommand() {
        String status = BrokerCluster.tool("org.apache.kafka.tools.MetadataQuorumCommand",
                "--bootstrap-server", BrokerCluster.bootstrap(), "describe", "--status");
        JsonNode health = agent.get(cluster + "/health").json();
        JsonNode quorum = health.get("quorum");
        int leader = Integer.parseInt(field(status, "LeaderId"));
        // The epoch moves only with a new election, which nothing in this test causes.
        assertEquals(leader, quorum.get("leaderId").asInt(), status);
        assertEquals(Long.parseLong(field(status, "LeaderEpoch")), quorum.get("leaderEpoch").asLong(), status);
        assertEquals(leader, health.get("controllerId").asInt());
        assertEquals(List.of(1, 2, 3), ids(quorum.get("voters")));
        StreamSupport.stream(quorum.get("voters").spliterator(), false)
                .forEach(v -> assertTrue(v.get("lag").asLong() >= 0, v.toString()));
        JsonNode brokers = agent.get(cluster + "/brokers").json();
        StreamSupport.stream(brokers.spliterator(), false)
                .forEach(b -> assertEquals(b.get("id").asInt() == leader, b.get("controller").asBoolean(), b.toString()));
    }

    @Test
    void partitionListIsPagedAndNeedsAKnownKind() {
        JsonNode all = agent.get(cluster + "/health/partitions?kind=NOT_PREFERRED&page=0&size=1000").json();
        JsonNode first = agent.get(cluster + "/health/partitions?kind=NOT_PREFERRED&page=0&size=1").json();
        assertEquals(all.get("totalElements").asInt(), first.get("totalElements").asInt());
        assertTrue(first.get("content").size() <= 1);
        for (String query : new String[] {"", "?kind=SLOW", "?kind=OFFLINE&size=0"}) {
            Reply reply = agent.get(cluster + "/health/partitions" + query);
            assertEquals(400, reply.status(), query + " " + reply.text());
            assertFalse(reply.json().get("message").asText().isBlank());
        }
    }

    private static String create(String prefix, int partitions, Map<String, String> configs) {
        String name = Sandbox.uniqueTopic(prefix);
        Reply reply = agent.post(cluster + "/topics", Map.of("name", name, "partitions", partitions,
                "replicationFactor", 3, "configs", configs));
        assertEquals(201, reply.status(), reply.text());
        return name;
    }

    /** Polls the health answer until it fits; the agent keeps an answer a few seconds, so this takes a while. */
    private static JsonNode awaitHealth(String what, Predicate<JsonNode> condition) {
        long end = System.nanoTime() + 60_000_000_000L;
        JsonNode health = null;
        while (System.nanoTime() < end) {
            Reply reply = agent.get(cluster + "/health");
            assertEquals(200, reply.status(), reply.text());
            health = reply.json();
            if (condition.test(health)) {
                return health;
            }
            sleep();
        }
        throw new AssertionError("health never showed " + what + ": " + health);
    }

    /** The agent's list of partitions with the problem, limited to the given topics. */
    private static Set<String> partitions(String kind, List<String> topics) {
        Reply reply = agent.get(cluster + "/health/partitions?kind=" + kind + "&page=0&size=1000");
        assertEquals(200, reply.status(), reply.text());
        Set<String> names = new TreeSet<>();
        for (JsonNode p : reply.json().get("content")) {
            if (topics.contains(p.get("topic").asText())) {
                names.add(p.get("topic").asText() + "-" + p.get("partition").asInt());
            }
        }
        return names;
    }

    private static JsonNode broker(int id) {
        for (JsonNode b : agent.get(cluster + "/brokers").json()) {
            if (b.get("id").asInt() == id) {
                return b;
            }
        }
        throw new AssertionError("broker " + id + " not listed");
    }

    /** Under-replicated partition counts the topic list shows for the given topics, read afresh as Refresh does. */
    private static Map<String, Integer> badges(List<String> topics) {
        Map<String, Integer> counts = new TreeMap<>();
        for (JsonNode t : agent.get(cluster + "/topics?page=0&size=1000&search=health-&fresh=true").json().get("content")) {
            if (topics.contains(t.get("name").asText())) {
                assertEquals(0, t.get("offlinePartitions").asInt(), t.toString());
                counts.put(t.get("name").asText(), t.get("underReplicatedPartitions").asInt());
            }
        }
        return counts;
    }

    private static List<Integer> ids(JsonNode nodes) {
        return StreamSupport.stream(nodes.spliterator(), false).map(n -> n.get("id").asInt()).toList();
    }

    private static String field(String output, String name) {
        Matcher m = Pattern.compile(name + ":\\s+(\\S+)").matcher(output);
        assertTrue(m.find(), output);
        return m.group(1);
    }

    private static void sleep() {
        try {
            Thread.sleep(500);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            throw new AssertionError(e);
        }
    }
}
