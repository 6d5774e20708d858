package app.orvek.agent.message;

import static app.orvek.agent.message.MessageTopic.record;
import static org.junit.jupiter.api.Assertions.assertEquals;

import app.orvek.agent.TestAgent;
import app.orvek.harness.AgentClient.Reply;
import app.orvek.harness.Sandbox;
import com.fasterxml.jackson.databind.JsonNode;
import java.util.List;
import java.util.Map;
import java.util.stream.Stream;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/** Produce and browse through registrations that authenticate (SCRAM) or encrypt (TLS). */
class SecuredListenersTest {
    private static TestAgent agent;
    private static MessageTopic topic;

    @BeforeAll
    static void createTopic() throws Exception {
        agent = TestAgent.start();
        topic = MessageTopic.create(agent, agent.register(Sandbox.plaintextCluster("plain")), "secured", 1);
    }

    @AfterAll
    static void dropTopic() throws Exception {
        topic.close();
        agent.close();
    }

    static Stream<Arguments> registrations() {
        return Stream.of(
                Arguments.of("SCRAM-SHA-512", Sandbox.saslCluster("scram", "SCRAM_SHA_512", Sandbox.SCRAM_USER, Sandbox.SCRAM_PASSWORD)),
                Arguments.of("SCRAM-SHA-256", Sandbox.saslCluster("scram", "SCRAM_SHA_256", Sandbox.SCRAM_USER, Sandbox.SCRAM_PASSWORD)),
                Arguments.of("SSL", Sandbox.sslCluster("ssl")));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("registrations")
    void recordProducedThroughTheListenerIsBrowsedBackThroughIt(String name, Map<String, Object> registration) {
        String cluster = "/api/v1/clusters/" + agent.register(registration) + "/topics/" + topic.name + "/messages";
        Reply produced = agent.post(cluster, record(name, "STRING", "over " + name, "STRING", null, List.of()));
        assertEquals(201, produced.status(), produced.text());

        Reply browsed = agent.get(cluster + "?position=OFFSET&limit=1&partition=0&offset=" + produced.json().get("offset").asLong());
        assertEquals(200, browsed.status(), browsed.text());
        JsonNode record = browsed.json().get("records").get(0);
        assertEquals(name, record.get("key").asText());
        assertEquals("over " + name, record.get("value").asText());
    }
}
