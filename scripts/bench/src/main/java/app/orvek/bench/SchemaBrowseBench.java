package app.orvek.bench;

import app.orvek.harness.AgentClient;
import java.net.URI;
import java.net.http.HttpClient;
import java.net.http.HttpRequest;
import java.net.http.HttpResponse;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.UUID;

/**
 * Browsing 500 Avro records of 12 partitions against browsing the same 500 records as plain JSON,
 * both warm (the schema is cached after the first browse). The two browses alternate, so that each
 * pair meets the same load on a shared machine; the figure is the median of the pairs' ratios.
 * Needs the sandbox schema registry.
 */
final class SchemaBrowseBench {
    private static final int RECORDS = 500;
    private static final int PARTITIONS = 12;
    private static final int WARMUPS = 3;
    private static final int RUNS = 20;
    private static final String SCHEMA = "{\"type\":\"record\",\"name\":\"Order\",\"namespace\":\"bench\",\"fields\":["
            + "{\"name\":\"id\",\"type\":\"string\"},{\"name\":\"customer\",\"type\":{\"type\":\"record\",\"name\":\"Customer\","
            + "\"fields\":[{\"name\":\"name\",\"type\":\"string\"},{\"name\":\"tier\",\"type\":[\"null\",\"string\"]}]}},"
            + "{\"name\":\"quantity\",\"type\":\"int\"},{\"name\":\"at\",\"type\":{\"type\":\"long\",\"logicalType\":\"timestamp-millis\"}}]}";

    private SchemaBrowseBench() {
    }

    static void run(AgentClient agent, String bootstrap, Figures figures) throws Exception {
        String figure = "12. Browse 500 Avro records, 12 partitions";
        String registry = registryUrl();
        Map<String, Object> cluster = new LinkedHashMap<>();
        cluster.put("name", "Bench broker with registry");
        cluster.put("bootstrapServers", bootstrap);
        cluster.put("color", "");
        cluster.put("securityProtocol", "PLAINTEXT");
        cluster.put("schemaRegistryUrl", registry);
        String clusterId = agent.post("/api/v1/clusters", cluster).ok().json().get("id").asText();
        String run = UUID.randomUUID().toString().substring(0, 8);
        String avroTopic = "bench-avro-" + run;
        String jsonTopic = "bench-json-" + run;
        String subject = avroTopic + "-value";
        register(registry, subject);
        try {
            for (String topic : List.of(avroTopic, jsonTopic)) {
                agent.createTopic(clusterId, topic, PARTITIONS);
            }
            for (int i = 0; i < RECORDS; i++) {
                String value = "{\"id\":\"o-" + i + "\",\"customer\":{\"name\":\"Customer " + i + "\",\"tier\":\"gold\"},"
                        + "\"quantity\":" + i + ",\"at\":\"2026-03-01T10:15:30.250Z\"}";
                produce(agent, clusterId, avroTopic, i % PARTITIONS, value, Map.of("subject", subject));
                produce(agent, clusterId, jsonTopic, i % PARTITIONS, value, null);
            }
            List<Double> avro = new ArrayList<>();
            List<Double> json = new ArrayList<>();
            List<Double> ratios = new ArrayList<>();
            for (int i = 0; i < WARMUPS + RUNS; i++) {
                double avroMillis = browse(agent, clusterId, avroTopic, i == 0);
                double jsonMillis = browse(agent, clusterId, jsonTopic, i == 0);
                if (i >= WARMUPS) {
                    avro.add(avroMillis);
                    json.add(jsonMillis);
                    ratios.add(avroMillis / jsonMillis);
                }
            }
            figures.add(figure, String.format("p50 %s · %.2f× plain JSON", Stats.ms(Stats.of(avro).p50()),
                            Stats.of(ratios).p50()), "≤ 1.5× plain JSON",
                    "median of " + RUNS + " alternating pairs; plain JSON p50 " + Stats.ms(Stats.of(json).p50()));
        } finally {
            for (String topic : List.of(avroTopic, jsonTopic)) {
                agent.delete("/api/v1/clusters/" + clusterId + "/topics/" + topic);
            }
            agent.delete("/api/v1/clusters/" + clusterId);
        }
    }

    private static void produce(AgentClient agent, String clusterId, String topic, int partition, String value,
                                Map<String, Object> schema) throws Exception {
        Map<String, Object> body = new LinkedHashMap<>();
        body.put("key", null);
        body.put("value", value);
        body.put("partition", partition);
        body.put("headers", List.of());
        body.put("valueSchema", schema);
        agent.post("/api/v1/clusters/" + clusterId + "/topics/" + topic + "/messages", body).ok();
    }

    /** One browse of every record; the first also checks that all of them came. */
    private static double browse(AgentClient agent, String clusterId, String topic, boolean check) throws Exception {
        String path = "/api/v1/clusters/" + clusterId + "/topics/" + topic + "/messages?position=EARLIEST&limit=" + RECORDS;
        AgentClient.Reply reply = agent.get(path).ok();
        if (check && reply.json().get("records").size() != RECORDS) {
            throw new IllegalStateException(topic + " answered " + reply.json().get("records").size() + " records");
        }
        return reply.millis();
    }

    /** The sandbox registry, which run.sh starts. */
    private static String registryUrl() {
        String port = System.getenv().getOrDefault("ORVEK_SANDBOX_REGISTRY_PORT", "28081");
        return "http://127.0.0.1:" + port + "/apis/ccompat/v7";
    }

    private static void register(String registry, String subject) throws Exception {
        String body = AgentClient.JSON.writeValueAsString(Map.of("schema", SCHEMA));
        HttpResponse<String> answer = HttpClient.newHttpClient().send(HttpRequest.newBuilder(
                        URI.create(registry + "/subjects/" + subject + "/versions"))
                .header("Content-Type", "application/vnd.schemaregistry.v1+json")
                .POST(HttpRequest.BodyPublishers.ofString(body)).build(), HttpResponse.BodyHandlers.ofString());
        if (answer.statusCode() != 200) {
            throw new IllegalStateException("registering " + subject + " answered " + answer.statusCode() + ": " + answer.body());
        }
    }
}
