package app.orvek.faults;

import static org.junit.jupiter.api.Assertions.assertTrue;

import app.orvek.harness.AgentClient;
import app.orvek.harness.AgentProcess;
import app.orvek.harness.Sandbox;
import com.fasterxml.jackson.databind.node.ObjectNode;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.UUID;
import java.util.stream.Stream;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.TestInstance;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * Every JSON body, query parameter and path segment of the API fed hostile values: the agent must
 * refuse them with a 4xx and a JSON message (or accept what happens to be valid), never answer
 * 5xx, hang, or show its internals.
 */
@TestInstance(TestInstance.Lifecycle.PER_CLASS)
class BadInputTest {
    private static final String RUN = UUID.randomUUID().toString().substring(0, 8);

    @TempDir
    static Path dataDir;

    private AgentProcess agent;
    private AgentClient client;
    private String clusterId;
    private final String topic = "faults-fuzz-" + RUN;
    /** No such group exists: every reset is validated before the group is looked up, and none applies. */
    private final String group = "faults-group-" + RUN;
    private final List<String> createdTopics = new ArrayList<>();

    /** One endpoint with a valid body; {c} and {t} stand for the cluster id and topic name. */
    record BodyEndpoint(String method, String path, Map<String, Object> body, boolean fuzzMembers) {
        @Override
        public String toString() {
            return method + " " + path;
        }
    }

    /** One endpoint with valid query parameters, in order. */
    record QueryEndpoint(String path, Map<String, String> query) {
        @Override
        public String toString() {
            return "GET " + path + " " + query;
        }
    }

    @BeforeAll
    void startAgent() throws Exception {
        agent = AgentProcess.start(dataDir);
        client = agent.client;
        clusterId = client.register(Sandbox.plaintextCluster("Fuzz sandbox"));
        client.createTopic(clusterId, topic, 2);
    }

    @AfterAll
    void cleanUp() throws Exception {
        if (agent == null) {
            return;
        }
        try {
            for (String name : createdTopics) {
                client.delete(AgentClient.topicPath(clusterId, name));
            }
            client.delete(AgentClient.topicPath(clusterId, topic));
        } finally {
            agent.close();
        }
    }

    static Stream<BodyEndpoint> bodyEndpoints() {
        return Stream.of(
                new BodyEndpoint("POST", "/api/v1/clusters", Sandbox.plaintextCluster("Fuzzed"), true),
                new BodyEndpoint("PUT", "/api/v1/clusters/{c}", Sandbox.plaintextCluster("Fuzzed"), true),
                // Each accepted test would open a connection, so only the whole body is fuzzed here.
                new BodyEndpoint("POST", "/api/v1/clusters/test-connection", Sandbox.plaintextCluster("Fuzzed"), false),
                new BodyEndpoint("POST", "/api/v1/clusters/{c}/test-connection", Map.of(), false),
                new BodyEndpoint("POST", "/api/v1/clusters/{c}/topics", createTopic(), true),
                new BodyEndpoint("PUT", "/api/v1/clusters/{c}/topics/{t}/config",
                        ordered("set", Map.of("retention.ms", "3600000"), "reset", List.of()), true),
                new BodyEndpoint("POST", "/api/v1/clusters/{c}/topics/{t}/partitions", ordered("totalCount", 2), true),
                new BodyEndpoint("POST", "/api/v1/clusters/{c}/topics/{t}/clone", ordered("newName", "faults-clone-" + RUN), true),
                new BodyEndpoint("POST", "/api/v1/clusters/{c}/topics/{t}/rename", ordered("newName", "faults-renamed-" + RUN), true),
                new BodyEndpoint("POST", "/api/v1/clusters/{c}/topics/{t}/messages", produce(), true),
                // Only a reset in the valid body: the shared broker's settings must not change under the fuzzing.
                new BodyEndpoint("PUT", "/api/v1/clusters/{c}/brokers/1/config",
                        ordered("set", Map.of(), "reset", List.of("message.max.bytes")), true),
                new BodyEndpoint("POST", "/api/v1/clusters/{c}/consumer-groups/{g}/offsets/reset", ordered("topics", List.of("faults-fuzz-" + RUN),
                        "partitions", List.of(0), "to", "SHIFT", "shift", -1, "timestamp", 0, "offset", 0, "dryRun", true), true));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("bodyEndpoints")
    void hostileBodiesAreRefusedCleanly(BodyEndpoint endpoint) throws Exception {
        Verdict verdict = new Verdict();
        for (String raw : FuzzValues.JSON_BODY) {
            send(verdict, endpoint, raw);
        }
        if (endpoint.fuzzMembers()) {
            for (String member : endpoint.body().keySet()) {
                ObjectNode without = AgentClient.JSON.valueToTree(endpoint.body());
                without.remove(member);
                send(verdict, endpoint, without.toString());
                for (String value : FuzzValues.JSON_MEMBER) {
                    ObjectNode mutated = AgentClient.JSON.valueToTree(endpoint.body());
                    mutated.set(member, AgentClient.JSON.readTree(value));
                    send(verdict, endpoint, mutated.toString());
                }
            }
        }
        assertTrue(verdict.violations().isEmpty(), String.join("\n", verdict.violations()));
    }

    static Stream<QueryEndpoint> queryEndpoints() {
        return Stream.of(
                new QueryEndpoint("/api/v1/clusters", ordered("page", "0", "size", "20", "search", "fuzz")),
                new QueryEndpoint("/api/v1/clusters/{c}/topics",
                        ordered("page", "0", "size", "50", "includeInternal", "false", "search", "fuzz")),
                new QueryEndpoint("/api/v1/clusters/{c}/topics/{t}/messages",
                        ordered("position", "OFFSET", "limit", "5", "partition", "0", "offset", "0")),
                new QueryEndpoint("/api/v1/clusters/{c}/topics/{t}/messages",
                        ordered("position", "TIMESTAMP", "limit", "5", "timestamp", "0")),
                new QueryEndpoint("/api/v1/clusters/{c}/topics/{t}/messages/stream", ordered("partition", "0")),
                new QueryEndpoint("/api/v1/clusters/{c}/health/partitions", ordered("kind", "OFFLINE", "page", "0", "size", "20")),
                new QueryEndpoint("/api/v1/clusters/{c}/consumer-groups",
                        ordered("page", "0", "size", "50", "search", "fuzz", "state", "STABLE,EMPTY")),
                new QueryEndpoint("/api/v1/clusters/{c}/topics/{t}/consumer-groups", ordered("page", "0", "size", "20")));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("queryEndpoints")
    void hostileQueryParametersAreRefusedCleanly(QueryEndpoint endpoint) throws Exception {
        Verdict verdict = new Verdict();
        for (String name : endpoint.query().keySet()) {
            for (String value : FuzzValues.QUERY) {
                Map<String, String> query = new LinkedHashMap<>(endpoint.query());
                query.put(name, value);
                StringBuilder target = new StringBuilder(resolve(endpoint.path()));
                query.forEach((k, v) -> target.append(target.indexOf("?") < 0 ? '?' : '&').append(k).append('=').append(v));
                request(verdict, "GET", target.toString(), null);
            }
        }
        assertTrue(verdict.violations().isEmpty(), String.join("\n", verdict.violations()));
    }

    @Test
    void hostilePathSegmentsAreRefusedCleanly() throws Exception {
        // A dot segment may resolve to a parent path, so segments are fuzzed under a cluster of their own.
        String throwaway = client.register(Sandbox.plaintextCluster("Fuzz paths"));
        List<String[]> routes = List.of(
                new String[] {"GET", "/api/v1/clusters/{c}"}, new String[] {"PUT", "/api/v1/clusters/{c}"},
                new String[] {"DELETE", "/api/v1/clusters/{c}"}, new String[] {"GET", "/api/v1/clusters/{c}/overview"},
                new String[] {"POST", "/api/v1/clusters/{c}/test-connection"}, new String[] {"GET", "/api/v1/clusters/{c}/topics"},
                new String[] {"GET", "/api/v1/clusters/{c}/topics/{t}"}, new String[] {"DELETE", "/api/v1/clusters/{c}/topics/{t}"},
                new String[] {"PUT", "/api/v1/clusters/{c}/topics/{t}/config"},
                new String[] {"POST", "/api/v1/clusters/{c}/topics/{t}/partitions"},
                new String[] {"POST", "/api/v1/clusters/{c}/topics/{t}/clone"},
                new String[] {"POST", "/api/v1/clusters/{c}/topics/{t}/rename"},
                new String[] {"GET", "/api/v1/clusters/{c}/topics/{t}/messages?position=LATEST&limit=5"},
                new String[] {"POST", "/api/v1/clusters/{c}/topics/{t}/messages"},
                new String[] {"GET", "/api/v1/clusters/{c}/topics/{t}/messages/stream"},
                new String[] {"GET", "/api/v1/clusters/{c}/brokers"}, new String[] {"GET", "/api/v1/clusters/{c}/health"},
                new String[] {"GET", "/api/v1/clusters/{c}/brokers/{t}/config"},
                new String[] {"PUT", "/api/v1/clusters/{c}/brokers/{t}/config"},
                new String[] {"GET", "/api/v1/clusters/{c}/consumer-groups"},
                new String[] {"GET", "/api/v1/clusters/{c}/topics/{t}/consumer-groups"},
                // Here {t} stands in the group id's place too.
                new String[] {"GET", "/api/v1/clusters/{c}/consumer-groups/{t}"},
                new String[] {"DELETE", "/api/v1/clusters/{c}/consumer-groups/{t}"},
                new String[] {"POST", "/api/v1/clusters/{c}/consumer-groups/{t}/offsets/reset"},
                new String[] {"DELETE", "/api/v1/clusters/{c}/consumer-groups/{t}/offsets/{t}"});
        Verdict verdict = new Verdict();
        for (String segment : FuzzValues.SEGMENT) {
            for (String[] route : routes) {
                String body = route[0].equals("POST") || route[0].equals("PUT") ? "{}" : null;
                if (route[1].contains("{t}")) {
                    if (client.get("/api/v1/clusters/" + throwaway).status() == 404) {
                        throwaway = client.register(Sandbox.plaintextCluster("Fuzz paths"));
                    }
                    request(verdict, route[0], route[1].replace("{c}", throwaway).replace("{t}", segment), body);
                }
                request(verdict, route[0], route[1].replace("{c}", segment).replace("{t}", topic), body);
            }
        }
        assertTrue(verdict.violations().isEmpty(), String.join("\n", verdict.violations()));
        assertTrue(agent.isAlive());
    }

    private void send(Verdict verdict, BodyEndpoint endpoint, String body) throws Exception {
        RawRequest answer = request(verdict, endpoint.method(), resolve(endpoint.path()), body);
        if (answer != null && answer.status() / 100 == 2) {
            undo(endpoint, answer);
        }
    }

    /** Puts the sandbox back after a fuzzed body that happened to be valid. */
    private void undo(BodyEndpoint endpoint, RawRequest answer) throws Exception {
        String path = endpoint.path();
        if (path.endsWith("/topics") || path.endsWith("/clone")) {
            createdTopics.add(AgentClient.JSON.readTree(answer.body()).path("name").asText());
        } else if (path.endsWith("/rename")) {
            String renamed = AgentClient.JSON.readTree(answer.body()).path("name").asText();
            client.post(AgentClient.topicPath(clusterId, renamed) + "/rename", Map.of("newName", topic)).ok();
        }
    }

    private RawRequest request(Verdict verdict, String method, String target, String body) {
        String what = method + " " + abbreviate(target) + (body == null ? "" : " " + abbreviate(body));
        try {
            RawRequest answer = RawRequest.send(client.port, method, target, body);
            verdict.check(what, answer.status(), answer.contentType(), answer.body());
            return answer;
        } catch (Exception e) {
            verdict.failed(what, e);
            return null;
        }
    }

    private String resolve(String path) {
        return path.replace("{c}", clusterId).replace("{t}", topic).replace("{g}", group);
    }

    private static String abbreviate(String text) {
        return text.length() > 160 ? text.substring(0, 160) + "…(" + text.length() + " chars)" : text;
    }

    private static Map<String, Object> createTopic() {
        return ordered("name", "faults-created-" + RUN, "partitions", 1, "replicationFactor", 1, "configs", Map.of());
    }

    private static Map<String, Object> produce() {
        Map<String, Object> body = new LinkedHashMap<>();
        body.put("key", "k");
        body.put("keyEncoding", "STRING");
        body.put("value", "{\"fuzz\":true}");
        body.put("valueEncoding", "STRING");
        body.put("partition", null);
        body.put("headers", List.of(Map.of("key", "h", "value", "v", "encoding", "STRING")));
        return body;
    }

    @SuppressWarnings("unchecked")
    private static <V> Map<String, V> ordered(Object... pairs) {
        Map<String, V> map = new LinkedHashMap<>();
        for (int i = 0; i < pairs.length; i += 2) {
            map.put((String) pairs[i], (V) pairs[i + 1]);
        }
        return map;
    }
}
