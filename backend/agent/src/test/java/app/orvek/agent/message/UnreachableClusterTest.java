package app.orvek.agent.message;

import static app.orvek.agent.message.MessageTopic.record;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import app.orvek.agent.TestAgent;
import app.orvek.harness.AgentClient.Reply;
import app.orvek.harness.Sandbox;
import java.net.ServerSocket;
import java.util.List;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.ValueSource;

/** A cluster that is not there gets a clear gateway failure from each endpoint, never a hung request. */
class UnreachableClusterTest {
    private static TestAgent agent;
    private static String messages;

    @BeforeAll
    static void registerDeadCluster() throws Exception {
        agent = TestAgent.start();
        int closedPort;
        try (ServerSocket socket = new ServerSocket(0)) {
            closedPort = socket.getLocalPort();
        }
        String id = agent.register(Sandbox.cluster("gone", "127.0.0.1:" + closedPort, "PLAINTEXT"));
        messages = "/api/v1/clusters/" + id + "/topics/orders/messages";
    }

    @AfterAll
    static void stop() throws Exception {
        agent.close();
    }

    @ParameterizedTest
    @ValueSource(strings = {"browse", "produce", "stream"})
    void endpointAnswersWithAGatewayFailure(String endpoint) {
        Reply reply = switch (endpoint) {
            case "browse" -> agent.get(messages + "?position=LATEST&limit=10");
            case "produce" -> agent.post(messages, record(null, "NULL", "v", "STRING", null, List.of()));
            default -> agent.send(agent.request(messages + "/stream").header("Accept", "text/event-stream").GET());
        };
        assertTrue(reply.status() == 502 || reply.status() == 504, reply.status() + " " + reply.text());
        assertFalse(reply.json().get("message").asText().isBlank());
    }
}
