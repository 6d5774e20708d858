package app.orvek.agent.message;

import static org.junit.jupiter.api.Assertions.assertEquals;

import app.orvek.agent.TestAgent;
import app.orvek.harness.AgentClient.Reply;
import app.orvek.harness.Sandbox;
import java.util.LinkedHashMap;
import java.util.Map;

/** A fresh topic on the sandbox broker, created and deleted through the agent's own endpoints. */
public final class MessageTopic implements AutoCloseable {
    public final TestAgent agent;
    public final String clusterId;
    public final String name;

    private MessageTopic(TestAgent agent, String clusterId, String name) {
        this.agent = agent;
        this.clusterId = clusterId;
        this.name = name;
    }

    public static MessageTopic create(TestAgent agent, String clusterId, String prefix, int partitions) {
        String name = Sandbox.uniqueTopic(prefix);
        Map<String, Object> body = new LinkedHashMap<>();
        body.put("name", name);
        body.put("partitions", partitions);
        body.put("replicationFactor", 1);
        // Kept for good: fixtures write records dated years back, which the broker's retention check
        // (every 5 minutes) would otherwise delete in the middle of a test.
        body.put("configs", Map.of("retention.ms", "-1"));
        Reply created = agent.post("/api/v1/clusters/" + clusterId + "/topics", body);
        assertEquals(201, created.status(), created.text());
        return new MessageTopic(agent, clusterId, name);
    }

    public String messages() {
        return "/api/v1/clusters/" + clusterId + "/topics/" + name + "/messages";
    }

    public Reply browse(String query) {
        return agent.get(messages() + "?" + query);
    }

    public Reply produce(Object body) {
        return agent.post(messages(), body);
    }

    @Override
    public void close() {
        agent.delete("/api/v1/clusters/" + clusterId + "/topics/" + name);
    }

    /** A produce body with every member present, as the interface sends it. */
    public static Map<String, Object> record(String key, String keyEncoding, String value, String valueEncoding,
                                      Integer partition, Object headers) {
        Map<String, Object> body = new LinkedHashMap<>();
        body.put("key", key);
        body.put("keyEncoding", keyEncoding);
        body.put("value", value);
        body.put("valueEncoding", valueEncoding);
        body.put("partition", partition);
        body.put("headers", headers);
        return body;
    }
}
