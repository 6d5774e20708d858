package app.orvek.agent.group;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import app.orvek.agent.TestAgent;
import app.orvek.agent.group.GroupCommand.Described;
import app.orvek.agent.group.GroupFixtures.RunningConsumer;
import app.orvek.harness.AgentClient.Reply;
import app.orvek.harness.Sandbox;
import com.fasterxml.jackson.databind.JsonNode;
import java.net.URLEncoder;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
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
 * The group list, a group's detail and a topic's groups, against real consumers: one running, one
 * stopped after reading everything, one stopped part-way on several partitions. Offsets and lag
 * are checked against Kafka's own consumer-group command.
 */
class GroupEndpointsTest {
    private static TestAgent agent;
    private static String clusterId;
    private static String groups;
    private static String tag;
    private static String orders;
    private static String audit;
    private static String running;
    private static String stopped;
    private static String lagging;
    private static RunningConsumer member;

    @BeforeAll
    static void start() throws Exception {
        agent = TestAgent.start();
        clusterId = agent.register(Sandbox.plaintextCluster("sandbox"));
        groups = "/api/v1/clusters/" + clusterId + "/consumer-groups";
        tag = Sandbox.uniqueTopic("grp");
        orders = GroupFixtures.topic(agent, clusterId, "orders", 3);
        audit = GroupFixtures.topic(agent, clusterId, "audit", 1);
        GroupFixtures.produce(orders, 0, 10);
        GroupFixtures.produce(orders, 1, 20);
        GroupFixtures.produce(orders, 2, 5);
        GroupFixtures.produce(audit, 0, 4);
        running = tag + "-running";
        stopped = tag + "-stopped";
        lagging = tag + "-lagging";
        member = new RunningConsumer(running, Set.of(orders), "consumer").awaitCaughtUp();
        GroupFixtures.commitAndLeave(stopped, orders, Map.of(0, 10L, 1, 20L, 2, 5L));
        // Partition 2 committed past its end (as after a truncation): its lag is 0, never negative.
        GroupFixtures.commitAndLeave(lagging, orders, Map.of(0, 3L, 1, 5L, 2, 50L));
        GroupFixtures.commitAndLeave(lagging, audit, Map.of(0, 1L));
    }

    @AfterAll
    static void stop() throws Exception {
        if (member != null) {
            member.close();
        }
        try (Admin admin = GroupFixtures.admin()) {
            admin.deleteConsumerGroups(List.of(stopped, lagging)).deletedGroups().values().forEach(f -> {
                try {
                    f.get();
                } catch (Exception e) {
                    // already gone
                }
            });
            admin.deleteTopics(List.of(orders, audit)).all().get();
        }
        agent.close();
    }

    @Test
    void listShowsEachGroupsStateMembersTopicsAndLagSortedById() {
        JsonNode page = ok(agent.get(groups + "?page=0&size=50&search=" + tag.toUpperCase()));
        assertEquals(3, page.get("totalElements").asInt());
        assertEquals(List.of(lagging, running, stopped), ids(page));
        JsonNode lag = page.get("content").get(0);
        assertEquals("EMPTY", lag.get("state").asText());
        assertEquals("CLASSIC", lag.get("type").asText());
        assertEquals(0, lag.get("memberCount").asInt());
        assertEquals(2, lag.get("topicCount").asInt());
        assertEquals(7 + 15 + 0 + 3, lag.get("totalLag").asLong());
        assertEquals(1, lag.get("coordinator").asInt());
        JsonNode run = page.get("content").get(1);
        assertEquals("STABLE", run.get("state").asText());
        assertEquals("CONSUMER", run.get("type").asText());
        assertEquals(1, run.get("memberCount").asInt());
        assertEquals(1, run.get("topicCount").asInt());
        assertEquals(0, run.get("totalLag").asLong());
        assertEquals(0, page.get("content").get(2).get("totalLag").asLong());
    }

    @ParameterizedTest
    @CsvSource(delimiter = '|', value = {
            "STABLE | running",
            "EMPTY | lagging stopped",
            "empty, stable | lagging running stopped",
            "DEAD | ''"})
    void stateFilterKeepsTheNamedStates(String states, String expected) {
        JsonNode page = ok(agent.get(groups + "?search=" + tag + "&state=" + URLEncoder.encode(states, StandardCharsets.UTF_8)));
        List<String> wanted = new ArrayList<>();
        for (String suffix : expected.isBlank() ? new String[0] : expected.split(" ")) {
            wanted.add(tag + "-" + suffix);
        }
        assertEquals(wanted, ids(page));
        assertEquals(wanted.size(), page.get("totalElements").asInt());
    }

    @Test
    void pagesCountEveryMatch() {
        JsonNode second = ok(agent.get(groups + "?page=1&size=2&search=" + tag));
        assertEquals(3, second.get("totalElements").asInt());
        assertEquals(List.of(stopped), ids(second));
    }

    @Test
    void detailMatchesTheConsumerGroupCommand() {
        for (String group : List.of(running, stopped, lagging)) {
            JsonNode detail = ok(agent.get(groups + "/" + group));
            List<Described> reference = GroupCommand.describe(group);
            JsonNode offsets = detail.get("offsets");
            assertEquals(reference.size(), offsets.size(), group + ": " + reference);
            for (int i = 0; i < reference.size(); i++) {
                Described expected = reference.get(i);
                JsonNode row = offsets.get(i);
                String where = group + " " + expected;
                assertEquals(expected.topic(), row.get("topic").asText(), where);
                assertEquals(expected.partition(), row.get("partition").asInt(), where);
                assertEquals(expected.currentOffset(), row.get("committedOffset").asLong(), where);
                assertEquals(expected.logEndOffset(), row.get("endOffset").asLong(), where);
                assertEquals(Math.max(0, expected.lag()), row.get("lag").asLong(), where);
                JsonNode owner = row.get("owner");
                assertEquals(expected.consumerId(), owner.isNull() ? null : owner.get("memberId").asText(), where);
                assertEquals(expected.host(), owner.isNull() ? null : owner.get("host").asText(), where);
                assertEquals(expected.clientId(), owner.isNull() ? null : owner.get("clientId").asText(), where);
            }
        }
    }

    @Test
    void detailListsMembersWithTheirAssignment() {
        JsonNode detail = ok(agent.get(groups + "/" + running));
        assertEquals(running, detail.get("groupId").asText());
        assertEquals("STABLE", detail.get("state").asText());
        assertEquals(1, detail.get("memberCount").asInt());
        JsonNode m = detail.get("members").get(0);
        assertEquals("orvek-test-consumer", m.get("clientId").asText());
        assertTrue(m.get("host").asText().contains("127.0.0.1"), m.toString());
        assertTrue(m.get("groupInstanceId").isNull());
        assertEquals("[{\"topic\":\"" + orders + "\",\"partition\":0},{\"topic\":\"" + orders + "\",\"partition\":1},"
                + "{\"topic\":\"" + orders + "\",\"partition\":2}]", m.get("assignment").toString());

        JsonNode lag = ok(agent.get(groups + "/" + lagging));
        assertEquals(0, lag.get("members").size());
        JsonNode past = lag.get("offsets").get(lag.get("offsets").size() - 1);
        assertEquals(orders, past.get("topic").asText());
        assertEquals(50, past.get("committedOffset").asLong());
        assertEquals(0, past.get("lag").asLong());
        assertTrue(past.get("owner").isNull());
    }

    @Test
    void topicConsumersShowEachGroupsLagOnThatTopicOnly() {
        JsonNode onOrders = ok(agent.get("/api/v1/clusters/" + clusterId + "/topics/" + orders + "/consumer-groups?size=1000"));
        List<JsonNode> mine = new ArrayList<>();
        onOrders.get("content").forEach(row -> {
            if (row.get("groupId").asText().startsWith(tag)) {
                mine.add(row);
            }
        });
        assertEquals(3, mine.size(), onOrders.toString());
        assertEquals(lagging, mine.get(0).get("groupId").asText());
        assertEquals(22, mine.get(0).get("lag").asLong());
        assertEquals(3, mine.get(0).get("partitions").asInt());
        assertEquals("EMPTY", mine.get(0).get("state").asText());
        assertEquals(running, mine.get(1).get("groupId").asText());
        assertEquals(0, mine.get(1).get("lag").asLong());

        JsonNode onAudit = ok(agent.get("/api/v1/clusters/" + clusterId + "/topics/" + audit + "/consumer-groups"));
        assertEquals(1, onAudit.get("totalElements").asInt());
        JsonNode only = onAudit.get("content").get(0);
        assertEquals(lagging, only.get("groupId").asText());
        assertEquals(3, only.get("lag").asLong());
        assertEquals(1, only.get("partitions").asInt());
    }

    /** Group ids may hold any character; in paths they are percent-encoded as one segment, as topic names are. */
    @ParameterizedTest
    @CsvSource(delimiter = '|', value = {
            "with space",
            "slash/in/id",
            "100% sure",
            "plus+sign",
            "ünïcødé ✓",
            "dots..and?query#hash"})
    void groupIdsWithAnyCharacterWorkInPaths(String suffix) {
        String group = tag + " " + suffix;
        GroupFixtures.commitAndLeave(group, audit, Map.of(0, 2L));
        String path = groups + "/" + encode(group);
        JsonNode detail = ok(agent.get(path));
        assertEquals(group, detail.get("groupId").asText());
        assertEquals(2, detail.get("totalLag").asLong());
        assertEquals(List.of(group), ids(ok(agent.get(groups + "?search=" + encode(suffix)))).stream()
                .filter(id -> id.startsWith(tag)).toList());
        Reply preview = agent.post(path + "/offsets/reset", Map.of("to", "EARLIEST"));
        assertEquals(200, preview.status(), preview.text());
        assertEquals(group, preview.json().get("groupId").asText());
        assertEquals(204, agent.delete(path).status());
        assertEquals(404, agent.get(path).status());
    }

    @Test
    void unknownGroupsTopicsAndClustersAreNotFound() {
        String missing = Sandbox.uniqueTopic("no-such-group");
        for (Reply reply : new Reply[] {
                agent.get(groups + "/" + missing),
                agent.delete(groups + "/" + missing),
                agent.delete(groups + "/" + missing + "/offsets/" + orders),
                agent.delete(groups + "/" + encode(stopped) + "/offsets/" + audit),
                agent.post(groups + "/" + missing + "/offsets/reset", Map.of("to", "LATEST")),
                agent.get("/api/v1/clusters/" + clusterId + "/topics/" + missing + "/consumer-groups"),
                agent.get("/api/v1/clusters/no-such-cluster/consumer-groups")}) {
            assertEquals(404, reply.status(), reply.text());
            assertTrue(reply.json().get("message").isTextual(), reply.text());
        }
        assertTrue(GroupCommand.describeText(missing).contains("GroupIdNotFoundException"));
    }

    @ParameterizedTest
    @CsvSource(delimiter = '|', value = {
            "state=RUNNING | state",
            "state=STABLE,SLEEPY | state",
            "page=-1 | page",
            "size=0 | size",
            "size=1001 | size",
            "page=x | page"})
    void badListQueriesAreBadRequestsNamingTheParameter(String query, String member) {
        Reply reply = agent.get(groups + "?" + query);
        assertEquals(400, reply.status(), reply.text());
        assertTrue(reply.json().get("message").asText().startsWith(member), reply.text());
    }

    private static String encode(String text) {
        return URLEncoder.encode(text, StandardCharsets.UTF_8).replace("+", "%20");
    }

    private static JsonNode ok(Reply reply) {
        assertEquals(200, reply.status(), reply.text());
        return reply.json();
    }

    private static List<String> ids(JsonNode page) {
        List<String> ids = new ArrayList<>();
        page.get("content").forEach(g -> ids.add(g.get("groupId").asText()));
        return ids;
    }
}
