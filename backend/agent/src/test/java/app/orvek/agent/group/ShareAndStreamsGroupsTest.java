package app.orvek.agent.group;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import app.orvek.harness.Sandbox;
import app.orvek.agent.TestAgent;
import app.orvek.agent.group.GroupCommand.Tool;
import app.orvek.agent.group.ShareAndStreamsMembers.ShareMember;
import app.orvek.agent.group.ShareAndStreamsMembers.StreamsApp;
import com.fasterxml.jackson.databind.JsonNode;
import java.util.ArrayList;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import org.apache.kafka.clients.admin.Admin;
import org.apache.kafka.clients.admin.AlterConfigOp;
import org.apache.kafka.clients.admin.ConfigEntry;
import org.apache.kafka.common.config.ConfigResource;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

/**
 * Share and Streams groups beside consumer groups: a real share consumer and a real Kafka Streams
 * application (Streams group protocol) on one two-partition topic, checked against Kafka's own
 * group commands for type, state, members and offsets.
 */
class ShareAndStreamsGroupsTest {
    private static TestAgent agent;
    private static String clusterId;
    private static String topic;
    private static String tag;
    private static String groups;
    private static String shareGroup;
    private static String streamsGroup;
    private static ShareMember share;
    private static StreamsApp streams;

    @BeforeAll
    static void start() throws Exception {
        agent = TestAgent.start();
        clusterId = agent.register(Sandbox.plaintextCluster("sandbox"));
        topic = GroupFixtures.topic(agent, clusterId, "kinds", 2);
        GroupFixtures.produce(topic, 0, 7);
        GroupFixtures.produce(topic, 1, 4);
        tag = Sandbox.uniqueTopic("kinds");
        shareGroup = tag + "-share";
        streamsGroup = tag + "-streams";
        try (Admin admin = GroupFixtures.admin()) {
            admin.incrementalAlterConfigs(Map.of(new ConfigResource(ConfigResource.Type.GROUP, shareGroup), List.of(
                    new AlterConfigOp(new ConfigEntry("share.auto.offset.reset", "earliest"), AlterConfigOp.OpType.SET)))).all().get();
        }
        share = new ShareMember(shareGroup, topic);
        streams = new StreamsApp(streamsGroup, topic);
        groups = "/api/v1/clusters/" + clusterId + "/consumer-groups";
        settled(shareGroup, 0);
        settled(streamsGroup, 0);
    }

    @AfterAll
    static void stop() throws Exception {
        if (share != null) {
            share.close();
        }
        if (streams != null) {
            streams.close();
        }
        agent.close();
    }

    /** Waits until the group is stable with an offset on both partitions and the given lag on each, as the agent reports it. */
    private static void settled(String groupId, long lag) throws InterruptedException {
        long end = System.nanoTime() + GroupFixtures.WAIT.toNanos();
        JsonNode detail = null;
        while (System.nanoTime() < end) {
            detail = agent.get(groups + "/" + groupId).json();
            List<Long> lags = new ArrayList<>();
            detail.path("offsets").forEach(o -> lags.add(o.get("committedOffset").isNull() ? null : o.get("lag").asLong()));
            if (detail.path("state").asText().equals("STABLE") && lags.equals(List.of(lag, lag))) {
                return;
            }
            Thread.sleep(200);
        }
        throw new AssertionError(groupId + " did not settle: " + detail);
    }

    /** The command's words ("Stable", "Share") as the agent writes them. */
    private static String upper(String word) {
        return word.toUpperCase(Locale.ROOT);
    }

    @Test
    void listsBothTypesWithTheStateAndMembersKafkaReports() {
        JsonNode rows = agent.get(groups + "?search=" + tag).json().get("content");
        assertEquals(2, rows.size(), rows.toString());
        for (JsonNode row : rows) {
            String id = row.get("groupId").asText();
            Tool tool = id.equals(shareGroup) ? Tool.SHARE : Tool.STREAMS;
            String[] listed = GroupCommand.table(Tool.ALL_TYPES, id, "--list").get(0);
            String[] state = GroupCommand.table(tool, id, "--describe", "--group", id, "--state").get(0);
            assertEquals(List.of(upper(listed[0]), upper(state[2]), Integer.parseInt(state[3]), 1),
                    List.of(row.get("type").asText(), row.get("state").asText(), row.get("memberCount").asInt(), row.get("topicCount").asInt()),
                    id);
        }
        JsonNode onTopic = agent.get("/api/v1/clusters/" + clusterId + "/topics/" + topic + "/consumer-groups").json().get("content");
        List<String> found = new ArrayList<>();
        onTopic.forEach(g -> found.add(g.get("groupId").asText() + " " + g.get("type").asText() + " " + g.get("partitions").asInt()));
        assertEquals(List.of(shareGroup + " SHARE 2", streamsGroup + " STREAMS 2"), found);
    }

    @Test
    void shareGroupShowsItsStartOffsetsAndTheBrokersLag() {
        JsonNode detail = agent.get(groups + "/" + shareGroup).json();
        List<String> ours = new ArrayList<>();
        detail.get("offsets").forEach(o -> ours.add(o.get("partition").asInt() + " " + o.get("committedOffset").asLong()
                + " " + o.get("lag").asLong() + " " + o.get("endOffset").asLong()));
        List<String> kafka = new ArrayList<>();
        for (String[] row : GroupCommand.table(Tool.SHARE, shareGroup, "--describe", "--group", shareGroup, "--offsets")) {
            kafka.add(row[1] + " " + row[2] + " " + row[3] + " " + (row[1].equals("0") ? 7 : 4));
        }
        kafka.sort(null);
        assertEquals(kafka, ours);
        assertSameMember(Tool.SHARE, shareGroup, detail);
    }

    @Test
    void streamsGroupShowsCommittedOffsetsAndTaskPartitions() {
        JsonNode detail = agent.get(groups + "/" + streamsGroup).json();
        List<String> ours = new ArrayList<>();
        detail.get("offsets").forEach(o -> ours.add(o.get("partition").asInt() + " " + o.get("committedOffset").asLong()
                + " " + o.get("endOffset").asLong() + " " + o.get("lag").asLong()));
        List<String> kafka = new ArrayList<>();
        for (String[] row : GroupCommand.table(Tool.STREAMS, streamsGroup, "--describe", "--group", streamsGroup, "--offsets", "--verbose")) {
            kafka.add(row[1] + " " + row[2] + " " + row[4] + " " + row[5]);
        }
        kafka.sort(null);
        assertEquals(List.of("0 7 7 0", "1 4 4 0"), kafka);
        assertEquals(kafka, ours);
        assertSameMember(Tool.STREAMS, streamsGroup, detail);
    }

    /** Offsets of these groups are not reset or deleted here: the refusal says why. */
    @ParameterizedTest
    @CsvSource({"share, /offsets/reset, share group", "streams, /offsets/reset, streams group", "share, /offsets/TOPIC, share group"})
    void resetsAndOffsetDeletesAreRefusedWithTheReason(String which, String path, String reason) {
        String group = which.equals("share") ? shareGroup : streamsGroup;
        String target = groups + "/" + group + path.replace("TOPIC", topic);
        TestAgent.Reply reply = path.endsWith("reset")
                ? agent.post(target, Map.of("to", "EARLIEST", "dryRun", true))
                : agent.delete(target);
        assertEquals(409, reply.status(), reply.text());
        assertTrue(reply.json().get("message").asText().contains(reason), reply.text());
    }

    /** The one member's id and client id as Kafka's command lists them, assigned both partitions. */
    private static void assertSameMember(Tool tool, String groupId, JsonNode detail) {
        String[] member = GroupCommand.table(tool, groupId, "--describe", "--group", groupId, "--members").get(0);
        JsonNode ours = detail.get("members").get(0);
        assertEquals(List.of(member[0], member[2], topic + ":0,1"),
                List.of(ours.get("memberId").asText(), ours.get("clientId").asText(), assignment(ours)));
    }

    /** "topic:0,1" as Kafka's member listings write an assignment. */
    private static String assignment(JsonNode member) {
        List<String> partitions = new ArrayList<>();
        member.get("assignment").forEach(p -> partitions.add(p.get("partition").asText()));
        return member.get("assignment").get(0).get("topic").asText() + ":" + String.join(",", partitions);
    }
}
