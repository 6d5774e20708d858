package app.orvek.agent.schema;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import app.orvek.harness.Sandbox;
import app.orvek.agent.SchemaRegistrySandbox;
import app.orvek.agent.TestAgent;
import app.orvek.harness.AgentClient.Reply;
import app.orvek.agent.http.Json;
import app.orvek.agent.message.MessageTopic;
import com.fasterxml.jackson.databind.JsonNode;
import java.net.URLEncoder;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

/** Subject management through the agent, checked against the registry's own answers. */
class SubjectsTest {
    private static final String V1 = "{\"type\":\"record\",\"name\":\"User\",\"fields\":[{\"name\":\"name\",\"type\":\"string\"}]}";
    private static final String V2 = "{\"type\":\"record\",\"name\":\"User\",\"fields\":[{\"name\":\"name\",\"type\":\"string\"},"
            + "{\"name\":\"age\",\"type\":\"int\",\"default\":0}]}";
    /** A new required field breaks backward compatibility. */
    private static final String BREAKING = "{\"type\":\"record\",\"name\":\"User\",\"fields\":[{\"name\":\"name\",\"type\":\"string\"},"
            + "{\"name\":\"email\",\"type\":\"string\"}]}";

    private static TestAgent agent;
    private static String schemas;

    @BeforeAll
    static void start() throws Exception {
        agent = TestAgent.start();
        schemas = "/api/v1/clusters/" + agent.register(SchemaRegistrySandbox.cluster("subjects")) + "/schemas";
    }

    @AfterAll
    static void stop() throws Exception {
        agent.close();
    }

    @Test
    void registerReadCheckAndDeleteVersions() throws Exception {
        String subject = SchemaRegistrySandbox.uniqueSubject("users-value");
        String path = schemas + "/subjects/" + subject;

        Reply first = agent.post(path + "/versions", Map.of("schema", V1, "format", "AVRO"));
        assertEquals(201, first.status(), first.text());
        assertEquals(SchemaRegistrySandbox.call("GET", "/subjects/" + subject + "/versions/1", null).get("id").asInt(),
                first.json().get("id").asInt());
        assertEquals(200, agent.put(path + "/config", Map.of("compatibility", "BACKWARD")).status());
        assertEquals("BACKWARD", agent.get(path + "/config").json().get("compatibility").asText());

        JsonNode compatible = agent.post(path + "/versions/latest/compatibility", Map.of("schema", V2)).json();
        assertTrue(compatible.get("compatible").asBoolean(), compatible.toString());
        Reply breaking = agent.post(path + "/versions/latest/compatibility", Map.of("schema", BREAKING));
        assertFalse(breaking.json().get("compatible").asBoolean(), breaking.text());
        Reply refused = agent.post(path + "/versions", Map.of("schema", BREAKING));
        assertEquals(409, refused.status(), refused.text());

        assertEquals(201, agent.post(path + "/versions", Map.of("schema", V2)).status());
        assertEquals(Json.mapper().readTree("[1,2]"), agent.get(path + "/versions").json());
        JsonNode latest = agent.get(path + "/versions/latest").json();
        assertEquals(2, latest.get("version").asInt());
        assertEquals("AVRO", latest.get("format").asText());
        assertEquals(Json.mapper().readTree(V2), Json.mapper().readTree(latest.get("schema").asText()));

        Reply listed = agent.get(schemas + "/subjects?search=" + subject.substring(subject.length() - 8).toUpperCase());
        assertEquals(List.of(subject), listed.json().get("content").findValuesAsText("subject"));
        assertEquals(1, listed.json().get("totalElements").asInt());

        assertEquals(Json.mapper().readTree("{\"versions\":[1]}"), agent.delete(path + "/versions/1").json());
        assertEquals(Json.mapper().readTree("[2]"), SchemaRegistrySandbox.call("GET", "/subjects/" + subject + "/versions", null));
        assertEquals(200, agent.delete(path).status());
        assertEquals(200, agent.delete(path + "?permanent=true").status());
        Reply gone = agent.get(path + "/versions");
        assertEquals(404, gone.status(), gone.text());
        assertTrue(gone.json().get("message").asText().startsWith("Schema registry: "), gone.text());
    }

    /** A subject is one path segment at the agent and at the registry, whatever characters it holds. */
    @Test
    void subjectsWithSlashesAndReservedCharactersWorkEndToEnd() throws Exception {
        String clusterId = schemas.split("/")[4];
        for (String prefix : new String[] {"team/orders", "odd name+%?#&;=\u00fc"}) {
            String subject = SchemaRegistrySandbox.uniqueSubject(prefix);
            String path = schemas + "/subjects/" + encode(subject);
            // A record name of its own, so the id belongs to this subject alone.
            String schema = V1.replace("\"User\"", "\"U" + subject.substring(subject.length() - 8) + "\"");

            Reply registered = agent.post(path + "/versions", Map.of("schema", schema, "format", "AVRO"));
            assertEquals(201, registered.status(), subject + " -> " + registered.text());
            assertTrue(registryNames().contains(subject), subject);
            assertEquals(Json.mapper().readTree("[1]"), agent.get(path + "/versions").json());
            assertEquals(subject, agent.get(path + "/versions/latest").json().get("subject").asText());
            assertTrue(agent.post(path + "/versions/1/compatibility", Map.of("schema", schema)).json()
                    .get("compatible").asBoolean());
            assertEquals(200, agent.put(path + "/config", Map.of("compatibility", "FULL")).status());
            assertEquals("FULL", agent.get(path + "/config").json().get("compatibility").asText());
            assertEquals(200, agent.get(path + "/versions/latest/skeleton").status());

            try (MessageTopic topic = MessageTopic.create(agent, clusterId, "odd-subject", 1)) {
                Map<String, Object> record = MessageTopic.record(null, "NULL", "{\"name\":\"Ada\"}", null, 0, null);
                record.put("valueSchema", Map.of("subject", subject));
                Reply produced = topic.produce(record);
                assertEquals(201, produced.status(), produced.text());
                JsonNode decoded = topic.browse("position=EARLIEST&limit=1").json().get("records").get(0).get("valueSchema");
                assertEquals(subject, decoded.get("subject").asText(), decoded.toString());
                assertEquals(Json.mapper().readTree("{\"name\":\"Ada\"}"), Json.mapper().readTree(decoded.get("json").asText()));
            }

            assertEquals(200, agent.delete(path).status());
            assertEquals(200, agent.delete(path + "?permanent=true").status());
            assertFalse(registryNames().contains(subject), subject);
        }
    }

    private static List<String> registryNames() {
        List<String> names = new ArrayList<>();
        SchemaRegistrySandbox.call("GET", "/subjects", null).forEach(n -> names.add(n.asText()));
        return names;
    }

    private static String encode(String text) {
        return URLEncoder.encode(text, StandardCharsets.UTF_8).replace("+", "%20");
    }

    @Test
    void badInputIsRefusedBeforeTheRegistryIsAsked() {
        String path = schemas + "/subjects/any";
        for (Object[] c : new Object[][] {
                {"PUT", path + "/config", Map.of("compatibility", "SOMETIMES"), "compatibility must be one of"},
                {"POST", path + "/versions", Map.of("format", "AVRO"), "schema is required"},
                {"GET", path + "/versions/0", null, "version must be"},
                {"POST", path + "/versions/latest/compatibility", Map.of("schema", V1, "format", "XML"), "format"}}) {
            Reply reply = switch ((String) c[0]) {
                case "PUT" -> agent.put((String) c[1], c[2]);
                case "POST" -> agent.post((String) c[1], c[2]);
                default -> agent.get((String) c[1]);
            };
            assertEquals(400, reply.status(), c[1] + " -> " + reply.text());
            assertTrue(reply.json().get("message").asText().contains((String) c[3]), reply.text());
        }
        Reply none = agent.get("/api/v1/clusters/" + agent.register(Sandbox.plaintextCluster("no-registry")) + "/schemas/subjects");
        assertEquals(404, none.status());
        assertTrue(none.json().get("message").asText().contains("has no schema registry"));
    }
}
