package app.orvek.agent.topic;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import app.orvek.agent.TestAgent;
import app.orvek.agent.kafka.ClientSettings;
import app.orvek.agent.store.Registration;
import app.orvek.agent.store.SecurityProtocol;
import app.orvek.harness.AgentClient.Reply;
import app.orvek.harness.Sandbox;
import com.fasterxml.jackson.databind.JsonNode;
import java.time.Instant;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.Optional;
import java.util.stream.StreamSupport;
import org.apache.kafka.clients.admin.Admin;
import org.apache.kafka.clients.admin.NewTopic;
import org.apache.kafka.clients.producer.KafkaProducer;
import org.apache.kafka.clients.producer.ProducerRecord;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

class TopicEndpointsTest {
    private static TestAgent agent;
    private static String topics;
    private final List<String> created = new ArrayList<>();

    @BeforeAll
    static void start() throws Exception {
        agent = TestAgent.start();
        topics = "/api/v1/clusters/" + agent.register(Sandbox.plaintextCluster("sandbox")) + "/topics";
    }

    @AfterAll
    static void stop() throws Exception {
        agent.close();
    }

    /** Removes what a test created, straight through Kafka so that it works even when the agent's delete is broken. */
    @AfterEach
    void cleanUp() throws Exception {
        try (Admin admin = Admin.create(ClientSettings.admin(sandbox()))) {
            admin.deleteTopics(created).topicNameValues().values().forEach(f -> {
                try {
                    f.get();
                } catch (Exception e) {
                    // already gone
                }
            });
        }
    }

    @Test
    void createdTopicIsListedAndDescribedWithOffsetsAndOverrides() throws Exception {
        String name = create(3, Map.of("retention.ms", "3600000"));
        produce(name, 0, 4);
        produce(name, 2, 1);

        Reply reply = agent.get(topics + "/" + name);
        assertEquals(200, reply.status(), reply.text());
        JsonNode topic = reply.json();
        assertEquals(name, topic.get("name").asText());
        assertFalse(topic.get("internal").asBoolean());
        assertEquals(3, topic.get("partitionCount").asInt());
        assertEquals(1, topic.get("replicationFactor").asInt());
        assertEquals(5, topic.get("totalMessages").asLong());
        JsonNode p0 = topic.get("partitions").get(0);
        assertEquals(0, p0.get("partition").asInt());
        assertEquals(0, p0.get("beginningOffset").asLong());
        assertEquals(4, p0.get("endOffset").asLong());
        assertEquals(4, p0.get("messageCount").asLong());
        assertEquals(1, p0.get("leader").asInt());
        assertEquals("[1]", p0.get("replicas").toString());
        assertEquals("[1]", p0.get("inSyncReplicas").toString());
        assertEquals(0, topic.get("partitions").get(1).get("messageCount").asLong());

        JsonNode retention = config(topic, "retention.ms");
        assertEquals("3600000", retention.get("value").asText());
        assertFalse(retention.get("isDefault").asBoolean());
        assertTrue(config(topic, "cleanup.policy").get("isDefault").asBoolean());
    }

    @Test
    void listFiltersSortsPagesAndCountsAllMatches() {
        String tag = Sandbox.uniqueTopic("list");
        for (String suffix : new String[] {"c", "A", "b"}) {
            created.add(tag + "-" + suffix);
            assertEquals(201, agent.post(topics, Map.of("name", tag + "-" + suffix, "partitions", 2,
                    "replicationFactor", 1, "configs", Map.of())).status());
        }
        JsonNode first = agent.get(topics + "?page=0&size=2&includeInternal=false&search=" + tag.toUpperCase()).json();
        assertEquals(3, first.get("totalElements").asInt());
        assertEquals(List.of(tag + "-A", tag + "-b"), names(first));
        JsonNode row = first.get("content").get(0);
        assertEquals(2, row.get("partitionCount").asInt());
        assertEquals(1, row.get("replicationFactor").asInt());
        assertFalse(row.get("internal").asBoolean());

        JsonNode second = agent.get(topics + "?page=1&size=2&includeInternal=false&search=" + tag).json();
        assertEquals(List.of(tag + "-c"), names(second));
    }

    /** The agent keeps a cluster's topic names a few seconds: its own changes must still show in the next listing. */
    @Test
    void keptListShowsThisAgentsChangesAtOnceAndAnotherToolsOnRefresh() throws Exception {
        String tag = Sandbox.uniqueTopic("kept");
        String list = topics + "?page=0&size=50&includeInternal=false&search=" + tag;
        assertEquals(List.of(), names(agent.get(list).json()));

        created.add(tag + "-a");
        assertEquals(201, agent.post(topics, Map.of("name", tag + "-a", "partitions", 1, "replicationFactor", 1,
                "configs", Map.of())).status());
        assertEquals(List.of(tag + "-a"), names(agent.get(list).json()));

        assertEquals(200, agent.post(topics + "/" + tag + "-a/partitions", Map.of("totalCount", 3)).status());
        assertEquals(3, agent.get(list).json().get("content").get(0).get("partitionCount").asInt());

        created.add(tag + "-b");
        assertEquals(200, agent.post(topics + "/" + tag + "-a/rename", Map.of("newName", tag + "-b")).status());
        assertEquals(List.of(tag + "-b"), names(agent.get(list).json()));

        try (Admin admin = Admin.create(ClientSettings.admin(sandbox()))) {
            created.add(tag + "-c");
            admin.createTopics(List.of(new NewTopic(tag + "-c", 1, (short) 1))).all().get();
        }
        // Another tool's topic: a refresh lists it at once, however recently the list was read.
        awaitListed(list + "&fresh=true", List.of(tag + "-b", tag + "-c"));

        assertEquals(204, agent.delete(topics + "/" + tag + "-b").status());
        assertEquals(List.of(tag + "-c"), names(agent.get(list).json()));
        assertEquals(400, agent.get(list + "&fresh=maybe").status());
    }

    @Test
    void internalTopicsAppearOnlyWhenAsked() {
        create(1, Map.of());
        JsonNode without = agent.get(topics + "?page=0&size=1000&includeInternal=false&search=__").json();
        assertTrue(names(without).stream().noneMatch(n -> n.equals("__consumer_offsets")), without.toString());
        JsonNode with = agent.get(topics + "?page=0&size=1000&includeInternal=true&search=__consumer").json();
        Optional<JsonNode> offsets = StreamSupport.stream(with.get("content").spliterator(), false)
                .filter(t -> t.get("name").asText().equals("__consumer_offsets")).findFirst();
        // The sandbox has the internal topic only once some consumer group used it.
        offsets.ifPresent(t -> assertTrue(t.get("internal").asBoolean()));
    }

    @ParameterizedTest
    @CsvSource(delimiter = '|', value = {
            "'' | 1 | 1",
            ". | 1 | 1",
            ".. | 1 | 1",
            "has space | 1 | 1",
            "slash/name | 1 | 1",
            "ok-name | 0 | 1",
            "ok-name | 1 | 0",
            "ok-name | 1 | 5"})
    void invalidCreationsAreBadRequests(String name, int partitions, int replication) {
        Reply reply = agent.post(topics, Map.of("name", name, "partitions", partitions,
                "replicationFactor", replication, "configs", Map.of()));
        assertEquals(400, reply.status(), reply.text());
    }

    /**
     * Checked before the cluster is asked, so a registration nobody answers shows it: a broker given a
     * huge partition count creates thousands before it fails, and runs out of file handles.
     */
    @ParameterizedTest
    @CsvSource(delimiter = '|', value = {
            "topics | {\"name\":\"huge\",\"partitions\":10001,\"replicationFactor\":1} | partitions must be between 1 and 10000",
            "topics | {\"name\":\"huge\",\"partitions\":1,\"replicationFactor\":33} | replicationFactor must be between 1 and 32",
            "topics/huge/partitions | {\"totalCount\":10001} | totalCount must be between 1 and 10000"})
    void partitionCountsAndReplicationFactorsAreBounded(String path, String body, String message) {
        String nowhere = agent.register(Sandbox.cluster("nowhere", "127.0.0.1:1", "PLAINTEXT"));
        Reply reply = agent.post("/api/v1/clusters/" + nowhere + "/" + path, body);
        assertEquals(400, reply.status(), reply.text());
        assertEquals(message, reply.json().get("message").asText());
    }

    @Test
    void nameOf249IsAcceptedAnd250Refused() {
        String tag = Sandbox.uniqueTopic("long");
        String longest = tag + "x".repeat(249 - tag.length());
        created.add(longest);
        assertEquals(201, agent.post(topics, Map.of("name", longest, "partitions", 1, "replicationFactor", 1, "configs", Map.of())).status());
        assertEquals(400, agent.post(topics, Map.of("name", longest + "x", "partitions", 1, "replicationFactor", 1, "configs", Map.of())).status());
    }

    @Test
    void existingTopicIsAConflictAndUnknownConfigABadRequest() {
        String name = create(1, Map.of());
        Reply again = agent.post(topics, Map.of("name", name, "partitions", 1, "replicationFactor", 1, "configs", Map.of()));
        assertEquals(409, again.status(), again.text());
        String other = Sandbox.uniqueTopic("badcfg");
        created.add(other);
        Reply badConfig = agent.post(topics, Map.of("name", other, "partitions", 1, "replicationFactor", 1,
                "configs", Map.of("no.such.config", "1")));
        assertEquals(400, badConfig.status(), badConfig.text());
    }

    @Test
    void configUpdateSetsAndResetsOverrides() {
        String name = create(1, Map.of("retention.ms", "3600000"));
        Reply reply = agent.put(topics + "/" + name + "/config",
                Map.of("set", Map.of("max.message.bytes", "2000000"), "reset", List.of("retention.ms")));
        assertEquals(200, reply.status(), reply.text());
        assertFalse(reply.json().isNull());
        awaitConfig(name, "max.message.bytes", "2000000", false);
        awaitConfig(name, "retention.ms", "604800000", true);
    }

    @ParameterizedTest
    @CsvSource(delimiter = '|', value = {
            "{\"set\":{\"no.such.config\":\"1\"},\"reset\":[]} | 400",
            "{\"set\":{\"retention.ms\":\"soon\"},\"reset\":[]} | 400",
            "{\"set\":{\"retention.ms\":\"1\"},\"reset\":[\"retention.ms\"]} | 400",
            "{\"set\":{\"retention.ms\":null},\"reset\":[]} | 400",
            "{\"set\":{\"retention.ms\":5},\"reset\":[]} | 400",
            "{\"set\":{},\"reset\":[\"no.such.config\"]} | 400"})
    void badConfigUpdatesAreBadRequestsWithKafkasReason(String body, int expected) {
        String name = create(1, Map.of());
        Reply reply = agent.put(topics + "/" + name + "/config", body);
        assertEquals(expected, reply.status(), reply.text());
        assertFalse(reply.json().get("message").asText().isBlank());
    }

    @Test
    void partitionsOnlyGrow() {
        String name = create(2, Map.of());
        assertEquals(400, agent.post(topics + "/" + name + "/partitions", Map.of("totalCount", 2)).status());
        assertEquals(400, agent.post(topics + "/" + name + "/partitions", Map.of("totalCount", 1)).status());
        Reply grown = agent.post(topics + "/" + name + "/partitions", Map.of("totalCount", 5));
        assertEquals(200, grown.status(), grown.text());
        assertEquals(5, agent.get(topics + "/" + name).json().get("partitionCount").asInt());
    }

    @Test
    void cloneCopiesStructureAndOverridesButNoMessages() throws Exception {
        String name = create(3, Map.of("retention.ms", "7200000", "cleanup.policy", "compact"));
        produce(name, 0, 2);
        String copy = Sandbox.uniqueTopic("clone");
        created.add(copy);
        Reply reply = agent.post(topics + "/" + name + "/clone", Map.of("newName", copy));
        assertEquals(201, reply.status(), reply.text());
        assertEquals(copy, reply.json().get("name").asText());

        JsonNode clone = agent.get(topics + "/" + copy).json();
        assertEquals(3, clone.get("partitionCount").asInt());
        assertEquals(1, clone.get("replicationFactor").asInt());
        assertEquals(0, clone.get("totalMessages").asLong());
        assertEquals("7200000", config(clone, "retention.ms").get("value").asText());
        assertEquals("compact", config(clone, "cleanup.policy").get("value").asText());
        assertEquals(2, agent.get(topics + "/" + name).json().get("totalMessages").asLong());
    }

    @Test
    void renameCreatesTheNewNameAndDeletesTheOld() {
        String name = create(2, Map.of("retention.ms", "7200000"));
        String renamed = Sandbox.uniqueTopic("renamed");
        created.add(renamed);
        Reply reply = agent.post(topics + "/" + name + "/rename", Map.of("newName", renamed));
        assertEquals(200, reply.status(), reply.text());
        assertEquals(renamed, reply.json().get("name").asText());
        JsonNode topic = agent.get(topics + "/" + renamed).json();
        assertEquals(2, topic.get("partitionCount").asInt());
        assertEquals("7200000", config(topic, "retention.ms").get("value").asText());
        assertEquals(404, agent.get(topics + "/" + name).status());
    }

    @Test
    void renameOntoAnExistingTopicDeletesNothing() {
        String name = create(1, Map.of());
        String other = create(1, Map.of());
        Reply reply = agent.post(topics + "/" + name + "/rename", Map.of("newName", other));
        assertEquals(409, reply.status(), reply.text());
        assertEquals(200, agent.get(topics + "/" + name).status());
        assertEquals(400, agent.post(topics + "/" + name + "/rename", Map.of("newName", name)).status());
        assertEquals(400, agent.post(topics + "/" + name + "/clone", Map.of("newName", "bad name")).status());
    }

    @Test
    void deleteRemovesTheTopicAndUnknownTopicsAreNotFound() {
        String name = create(1, Map.of());
        assertEquals(204, agent.delete(topics + "/" + name).status());
        String missing = Sandbox.uniqueTopic("missing");
        for (Reply reply : new Reply[] {
                agent.get(topics + "/" + missing),
                agent.delete(topics + "/" + missing),
                agent.put(topics + "/" + missing + "/config", Map.of("set", Map.of("retention.ms", "1"), "reset", List.of())),
                agent.post(topics + "/" + missing + "/partitions", Map.of("totalCount", 3)),
                agent.post(topics + "/" + missing + "/clone", Map.of("newName", missing + "-copy")),
                agent.post(topics + "/" + missing + "/rename", Map.of("newName", missing + "-new")),
                agent.get(topics + "/has%20space"),
                agent.get(topics + "/a%2Fb"),
                agent.get(topics + "/100%25"),
                agent.get(topics + "/%C3%A9t%C3%A9")}) {
            assertEquals(404, reply.status(), reply.text());
            assertTrue(reply.json().get("message").isTextual());
        }
    }

    private String create(int partitions, Map<String, String> configs) {
        String name = Sandbox.uniqueTopic("topic");
        created.add(name);
        Reply reply = agent.post(topics, Map.of("name", name, "partitions", partitions, "replicationFactor", 1, "configs", configs));
        assertEquals(201, reply.status(), reply.text());
        assertEquals(name, reply.json().get("name").asText());
        return name;
    }

    /** Topic metadata reaches the broker a moment after the controller commits it. */
    private void awaitConfig(String topic, String key, String value, boolean isDefault) {
        JsonNode entry = null;
        for (int attempt = 0; attempt < 50; attempt++) {
            entry = config(agent.get(topics + "/" + topic).json(), key);
            if (entry.get("value").asText().equals(value) && entry.get("isDefault").asBoolean() == isDefault) {
                return;
            }
            sleep();
        }
        throw new AssertionError(key + " is " + entry);
    }

    /**
     * A topic made elsewhere reaches the broker's listing a moment after its creation returns; the
     * tries end well inside the time the agent keeps a listing, so a kept one cannot pass for fresh.
     */
    private void awaitListed(String path, List<String> expected) {
        List<String> listed = null;
        for (int attempt = 0; attempt < 10; attempt++) {
            listed = names(agent.get(path).json());
            if (listed.equals(expected)) {
                return;
            }
            sleep();
        }
        throw new AssertionError("listed " + listed);
    }

    private static void sleep() {
        try {
            Thread.sleep(100);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
    }

    private static void produce(String topic, int partition, int count) throws Exception {
        try (KafkaProducer<byte[], byte[]> producer = new KafkaProducer<>(ClientSettings.producer(sandbox()))) {
            for (int i = 0; i < count; i++) {
                producer.send(new ProducerRecord<>(topic, partition, ("k" + i).getBytes(), ("m" + i).getBytes())).get();
            }
        }
    }

    private static Registration sandbox() {
        return new Registration("t", "t", Sandbox.plaintext(), null, "", SecurityProtocol.PLAINTEXT, null,
                null, null, null, null, null, null, null, null, null, null, null, Instant.now(), null, null, null, null);
    }

    private static JsonNode config(JsonNode topic, String name) {
        return StreamSupport.stream(topic.get("configs").spliterator(), false)
                .filter(c -> c.get("name").asText().equals(name))
                .findFirst()
                .orElseThrow(() -> new AssertionError("no config " + name));
    }

    private static List<String> names(JsonNode page) {
        List<String> names = new ArrayList<>();
        page.get("content").forEach(t -> names.add(t.get("name").asText()));
        return names;
    }
}
