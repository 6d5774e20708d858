package app.orvek.agent.group;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import app.orvek.agent.TestAgent;
import app.orvek.agent.group.GroupCommand.Described;
import app.orvek.agent.group.GroupCommand.Planned;
import app.orvek.agent.group.GroupFixtures.RunningConsumer;
import app.orvek.harness.AgentClient.Reply;
import app.orvek.harness.Sandbox;
import com.fasterxml.jackson.databind.JsonNode;
import java.time.Instant;
import java.time.ZoneOffset;
import java.time.format.DateTimeFormatter;
import java.time.temporal.ChronoUnit;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.Set;
import org.apache.kafka.clients.admin.Admin;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

/**
 * Offset resets, each strategy previewed, applied and read back through Kafka's own consumer-group
 * command, whose dry run must plan the same moves; refusals while a group has members; deletion.
 */
class OffsetResetTest {
    /** Record i of partition 0 carries the time T0 + i s, of partition 1 T0 + 2i s; recent, so retention keeps them. */
    private static final long T0 = Instant.now().minus(1, ChronoUnit.HOURS).truncatedTo(ChronoUnit.SECONDS).toEpochMilli();
    private static final DateTimeFormatter COMMAND_TIME = DateTimeFormatter.ofPattern("yyyy-MM-dd'T'HH:mm:ss.SSSX")
            .withZone(ZoneOffset.UTC);

    private static TestAgent agent;
    private static String groups;
    private static String clusterId;
    private static String topic;
    private static String other;
    private static final List<String> created = new ArrayList<>();
    /** Shared by the refused requests, which must leave it as it is. */
    private static String untouched;

    @BeforeAll
    static void start() throws Exception {
        agent = TestAgent.start();
        clusterId = agent.register(Sandbox.plaintextCluster("sandbox"));
        groups = "/api/v1/clusters/" + clusterId + "/consumer-groups";
        topic = GroupFixtures.topic(agent, clusterId, "reset", 2);
        other = GroupFixtures.topic(agent, clusterId, "reset-other", 1);
        GroupFixtures.produce(topic, 0, 10, T0, 1000);
        GroupFixtures.produce(topic, 1, 6, T0, 2000);
        GroupFixtures.produce(other, 0, 3, T0, 1000);
    }

    @AfterAll
    static void stop() throws Exception {
        try (Admin admin = GroupFixtures.admin()) {
            admin.deleteConsumerGroups(created).deletedGroups().values().forEach(f -> {
                try {
                    f.get();
                } catch (Exception e) {
                    // deleted by the test itself
                }
            });
            admin.deleteTopics(List.of(topic, other)).all().get();
        }
        agent.close();
    }

    /** A stopped group with partition 0 at 5 (of 10) and partition 1 at 2 (of 6). */
    private static String stoppedGroup(String name) {
        String group = Sandbox.uniqueTopic(name);
        created.add(group);
        GroupFixtures.commitAndLeave(group, topic, Map.of(0, 5L, 1, 2L));
        return group;
    }

    @ParameterizedTest(name = "{0} {1}")
    @CsvSource(delimiter = '|', value = {
            // strategy, its value (for TIMESTAMP: ms after T0), the command's option, partition 0 after, partition 1 after
            "EARLIEST  |        | --to-earliest | 0  | 0",
            "LATEST    |        | --to-latest   | 10 | 6",
            "TIMESTAMP | 4500   | --to-datetime | 5  | 3",
            "TIMESTAMP | 999000 | --to-datetime | 10 | 6",
            "OFFSET    | 3      | --to-offset   | 3  | 3",
            "OFFSET    | 100    | --to-offset   | 10 | 6",
            "SHIFT     | -3     | --shift-by    | 2  | 0",
            "SHIFT     | 4      | --shift-by    | 9  | 6"})
    void eachStrategyPlansAsKafkasCommandDoesAndAppliesExactlyThePlan(
            String strategy, Long value, String commandOption, long after0, long after1) {
        String group = stoppedGroup("reset-" + strategy.toLowerCase());
        Map<String, Object> body = resetBody(strategy, value, true);
        body.put("topics", List.of(topic));

        Reply preview = agent.post(groups + "/" + group + "/offsets/reset", body);
        assertEquals(200, preview.status(), preview.text());
        assertTrue(preview.json().get("dryRun").asBoolean());
        assertEquals(List.of(move(0, 5L, after0), move(1, 2L, after1)), moves(preview.json()));
        String option = value == null ? commandOption
                : commandOption + "=" + (strategy.equals("TIMESTAMP") ? COMMAND_TIME.format(Instant.ofEpochMilli(T0 + value)) : value);
        List<Planned> reference = GroupCommand.reset(group, false, "--topic", topic, option);
        assertEquals(List.of(new Planned(topic, 0, after0), new Planned(topic, 1, after1)), reference);
        assertEquals(List.of(5L, 2L), committed(group), "a preview changes nothing");

        body.put("dryRun", false);
        Reply applied = agent.post(groups + "/" + group + "/offsets/reset", body);
        assertEquals(200, applied.status(), applied.text());
        assertEquals(moves(preview.json()), moves(applied.json()));
        assertEquals(List.of(after0, after1), committed(group));
    }

    @Test
    void resetNarrowsToTheNamedPartitionsAndByDefaultToTheGroupsOwnTopics() {
        String group = stoppedGroup("reset-narrow");
        GroupFixtures.commitAndLeave(group, other, Map.of(0, 1L));
        Map<String, Object> body = resetBody("LATEST", null, false);
        body.put("partitions", List.of(1));
        Reply onePartition = agent.post(groups + "/" + group + "/offsets/reset", body);
        assertEquals(200, onePartition.status(), onePartition.text());
        assertEquals(List.of(move(1, 2L, 6)), moves(onePartition.json()));
        assertEquals(Map.of(topic + "-0", 5L, topic + "-1", 6L, other + "-0", 1L), committedEverywhere(group));

        Reply everything = agent.post(groups + "/" + group + "/offsets/reset", resetBody("EARLIEST", null, false));
        assertEquals(3, everything.json().get("partitions").size(), everything.text());
        assertEquals(Map.of(topic + "-0", 0L, topic + "-1", 0L, other + "-0", 0L), committedEverywhere(group));
    }

    @Test
    void aGroupWithMembersIsNeitherResetNorDeleted() throws Exception {
        String group = Sandbox.uniqueTopic("reset-active");
        created.add(group);
        try (RunningConsumer member = new RunningConsumer(group, Set.of(topic), "classic").awaitCaughtUp()) {
            for (boolean dryRun : new boolean[] {true, false}) {
                Reply refused = agent.post(groups + "/" + group + "/offsets/reset", resetBody("EARLIEST", null, dryRun));
                assertEquals(409, refused.status(), refused.text());
                assertTrue(refused.json().get("message").asText().contains("stop its consumers"), refused.text());
            }
            Reply delete = agent.delete(groups + "/" + group);
            assertEquals(409, delete.status(), delete.text());
            Reply offsets = agent.delete(groups + "/" + group + "/offsets/" + topic);
            assertEquals(409, offsets.status(), offsets.text());
            assertEquals(List.of(10L, 6L), committed(group));
        }
    }

    @Test
    void deletingOneTopicsOffsetsKeepsTheOthersAndDeletingTheGroupRemovesIt() {
        String group = stoppedGroup("delete");
        GroupFixtures.commitAndLeave(group, other, Map.of(0, 2L));
        assertEquals(204, agent.delete(groups + "/" + group + "/offsets/" + other).status());
        assertEquals(List.of(topic, topic), GroupCommand.describe(group).stream().map(Described::topic).toList());
        assertEquals(404, agent.delete(groups + "/" + group + "/offsets/" + other).status());

        assertEquals(204, agent.delete(groups + "/" + group).status());
        assertTrue(GroupCommand.describeText(group).contains("GroupIdNotFoundException"));
        assertEquals(404, agent.get(groups + "/" + group).status());
    }

    @ParameterizedTest
    @CsvSource(delimiter = '|', value = {
            "{\"to\":\"NEWEST\"} | to must be one of",
            "{\"dryRun\":true} | to is required",
            "{\"to\":\"TIMESTAMP\"} | timestamp is required",
            "{\"to\":\"TIMESTAMP\",\"timestamp\":-1} | timestamp must not be negative",
            "{\"to\":\"OFFSET\"} | offset is required",
            "{\"to\":\"OFFSET\",\"offset\":-5} | offset must not be negative",
            "{\"to\":\"OFFSET\",\"offset\":\"5\"} | offset must be a whole number",
            "{\"to\":\"SHIFT\"} | shift is required",
            "{\"to\":\"LATEST\",\"topics\":[]} | topics must name",
            "{\"to\":\"LATEST\",\"partitions\":[-1]} | partitions must hold",
            "{\"to\":\"LATEST\",\"partitions\":[]} | partitions must name",
            "{\"to\":\"LATEST\",\"topics\":[\"TOPIC\"],\"partitions\":[2]} | Topic ",
            "{\"to\":\"SHIFT\",\"shift\":1,\"topics\":[\"OTHER\"]} | shift moves committed offsets"})
    void badResetRequestsAreBadRequestsNamingTheMember(String body, String message) {
        if (untouched == null) {
            untouched = stoppedGroup("reset-bad");
        }
        String group = untouched;
        Reply reply = agent.post(groups + "/" + group + "/offsets/reset", body.replace("TOPIC", topic).replace("OTHER", other));
        assertEquals(400, reply.status(), reply.text());
        assertTrue(reply.json().get("message").asText().startsWith(message), reply.text());
        assertEquals(List.of(5L, 2L), committed(group));
    }

    @Test
    void anUnknownTopicIsNotFound() {
        String group = stoppedGroup("reset-unknown");
        Map<String, Object> body = resetBody("EARLIEST", null, false);
        body.put("topics", List.of(Sandbox.uniqueTopic("missing")));
        assertEquals(404, agent.post(groups + "/" + group + "/offsets/reset", body).status());
    }

    private static Map<String, Object> resetBody(String strategy, Long value, boolean dryRun) {
        Map<String, Object> body = new LinkedHashMap<>();
        body.put("topics", null);
        body.put("partitions", null);
        body.put("to", strategy);
        body.put("timestamp", strategy.equals("TIMESTAMP") ? T0 + value : null);
        body.put("offset", strategy.equals("OFFSET") ? value : null);
        body.put("shift", strategy.equals("SHIFT") ? value : null);
        body.put("dryRun", dryRun);
        return body;
    }

    private static Map<String, Object> move(int partition, Long current, long next) {
        Map<String, Object> move = new HashMap<>();
        move.put("topic", topic);
        move.put("partition", partition);
        move.put("currentOffset", current);
        move.put("newOffset", next);
        return move;
    }

    private static List<Map<String, Object>> moves(JsonNode plan) {
        List<Map<String, Object>> moves = new ArrayList<>();
        plan.get("partitions").forEach(m -> {
            Map<String, Object> move = new HashMap<>();
            move.put("topic", m.get("topic").asText());
            move.put("partition", m.get("partition").asInt());
            move.put("currentOffset", m.get("currentOffset").isNull() ? null : m.get("currentOffset").asLong());
            move.put("newOffset", m.get("newOffset").asLong());
            moves.add(move);
        });
        return moves;
    }

    /** The group's committed offsets on the test topic, partition by partition, as Kafka's command reads them. */
    private static List<Long> committed(String group) {
        return GroupCommand.describe(group).stream().filter(d -> d.topic().equals(topic)).map(Described::currentOffset).toList();
    }

    /** Every committed offset of the group by "topic-partition", as Kafka's command reads them. */
    private static Map<String, Long> committedEverywhere(String group) {
        Map<String, Long> offsets = new HashMap<>();
        GroupCommand.describe(group).forEach(d -> offsets.put(d.topic() + "-" + d.partition(), d.currentOffset()));
        return offsets;
    }
}
