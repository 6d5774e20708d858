package app.orvek.agent.message;

import static org.junit.jupiter.api.Assertions.assertEquals;

import app.orvek.agent.TestAgent;
import app.orvek.harness.AgentClient.Reply;
import app.orvek.harness.Sandbox;
import com.fasterxml.jackson.databind.JsonNode;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Properties;
import java.util.regex.Pattern;
import org.apache.kafka.clients.producer.KafkaProducer;
import org.apache.kafka.clients.producer.ProducerConfig;
import org.apache.kafka.clients.producer.ProducerRecord;
import org.apache.kafka.common.serialization.StringSerializer;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

/**
 * Browse positions over a fixed 3-partition topic. Record i of partition 0 has time 2i, of
 * partitions 1 and 2 time 2i+1 (a tie, broken by partition), so the order by time is
 * 0-0, 1-0, 2-0, 0-1, 1-1, 2-1, … with ten records per partition.
 */
class BrowseTest {
    private static final int PER_PARTITION = 10;
    private static final long BASE = System.currentTimeMillis() - 3_600_000;
    private static final Pattern RELATIVE_TIME = Pattern.compile("\\+(\\d+)");

    private static TestAgent agent;
    private static MessageTopic topic;

    @BeforeAll
    static void fillTopic() throws Exception {
        agent = TestAgent.start();
        topic = MessageTopic.create(agent, agent.register(Sandbox.plaintextCluster("browse")), "browse", 3);
        Properties p = new Properties();
        p.put(ProducerConfig.BOOTSTRAP_SERVERS_CONFIG, Sandbox.plaintext());
        try (KafkaProducer<String, String> producer = new KafkaProducer<>(p, new StringSerializer(), new StringSerializer())) {
            for (int i = 0; i < PER_PARTITION; i++) {
                for (int partition = 0; partition < 3; partition++) {
                    long time = BASE + 2L * i + (partition == 0 ? 0 : 1);
                    producer.send(new ProducerRecord<>(topic.name, partition, time, "k" + i, partition + "-" + i));
                }
            }
            producer.flush();
        }
    }

    @AfterAll
    static void dropTopic() throws Exception {
        topic.close();
        agent.close();
    }

    @ParameterizedTest(name = "{0}")
    @CsvSource(delimiter = '|', value = {
            "position=LATEST&limit=5                          | 1-8 2-8 0-9 1-9 2-9                           | true",
            "position=LATEST&limit=100                        | ALL                                           | false",
            "position=LATEST&limit=2&partition=0              | 0-8 0-9                                       | true",
            "position=LATEST&limit=10&partition=2             | 2-0 2-1 2-2 2-3 2-4 2-5 2-6 2-7 2-8 2-9       | false",
            "position=EARLIEST&limit=4                        | 0-0 1-0 2-0 0-1                               | true",
            "position=EARLIEST&limit=3&partition=1            | 1-0 1-1 1-2                                   | true",
            "position=OFFSET&limit=10&partition=2&offset=7    | 2-7 2-8 2-9                                   | false",
            "position=OFFSET&limit=5&offset=8                 | 0-8 1-8 2-8 0-9 1-9                           | true",
            "position=OFFSET&limit=5&offset=99                | NONE                                          | false",
            "position=TIMESTAMP&limit=100&timestamp=+17       | 1-8 2-8 0-9 1-9 2-9                           | false",
            "position=TIMESTAMP&limit=1&partition=0&timestamp=+3 | 0-2                                        | true",
            "position=TIMESTAMP&limit=100&timestamp=+999      | NONE                                          | false"})
    void positionsSelectRecordsOldestFirst(String query, String expected, boolean truncated) {
        Reply reply = topic.browse(withTimes(query));
        assertEquals(200, reply.status(), reply.text());
        assertEquals(expected(expected), ids(reply.json().get("records")), query);
        assertEquals(truncated, reply.json().get("truncated").asBoolean(), query);
    }

    @Test
    void recordsCarryTheirKeyValueAndTime() {
        JsonNode record = topic.browse("position=OFFSET&limit=1&partition=1&offset=4").json().get("records").get(0);
        assertEquals("k4", record.get("key").asText());
        assertEquals("STRING", record.get("keyEncoding").asText());
        assertEquals("1-4", record.get("value").asText());
        assertEquals("STRING", record.get("valueEncoding").asText());
        assertEquals(BASE + 9, record.get("timestamp").asLong());
        assertEquals(3, record.get("serializedValueSize").asInt());
        assertEquals(0, record.get("headers").size());
    }

    @ParameterizedTest(name = "{0} -> {1}")
    @CsvSource(delimiter = '|', value = {
            "position=LATEST&limit=0                   | 400",
            "position=LATEST&limit=501                 | 400",
            "position=LATEST&limit=ten                 | 400",
            "position=latest&limit=10                  | 400",
            "position=NEWEST&limit=10                  | 400",
            "position=OFFSET&limit=10                  | 400",
            "position=OFFSET&limit=10&offset=-1        | 400",
            "position=TIMESTAMP&limit=10               | 400",
            "position=TIMESTAMP&limit=10&timestamp=now | 400",
            "position=LATEST&limit=10&partition=-1     | 400",
            "position=LATEST&limit=10&partition=3      | 404",
            "position=EARLIEST&limit=10&partition=2    | 200"})
    void badQueriesAreRefusedWithAMessage(String query, int status) {
        Reply reply = topic.browse(query);
        assertEquals(status, reply.status(), reply.text());
        if (status != 200) {
            assertEquals(false, reply.json().get("message").asText().isBlank());
        }
    }

    @Test
    void missingTopicOrClusterIsNotFound() {
        for (String path : List.of(
                "/api/v1/clusters/" + topic.clusterId + "/topics/no-such-topic-" + BASE + "/messages?position=LATEST&limit=5",
                "/api/v1/clusters/" + topic.clusterId + "/topics/orders%2Feu/messages?position=LATEST&limit=5",
                "/api/v1/clusters/" + topic.clusterId + "/topics/50%25/messages?position=LATEST&limit=5",
                "/api/v1/clusters/no-such-cluster/topics/" + topic.name + "/messages?position=LATEST&limit=5")) {
            Reply reply = agent.get(path);
            assertEquals(404, reply.status(), path + " " + reply.text());
            assertEquals(false, reply.json().get("message").asText().isBlank());
        }
    }

    /** Replaces "+N" by the fixture's time N. */
    private static String withTimes(String query) {
        return RELATIVE_TIME.matcher(query).replaceAll(m -> String.valueOf(BASE + Long.parseLong(m.group(1))));
    }

    private static List<String> expected(String text) {
        String listed = text.trim();
        if (listed.equals("NONE")) {
            return List.of();
        }
        if (listed.equals("ALL")) {
            List<String> all = new ArrayList<>();
            for (int i = 0; i < PER_PARTITION; i++) {
                for (int partition = 0; partition < 3; partition++) {
                    all.add(partition + "-" + i);
                }
            }
            return all;
        }
        return Arrays.asList(listed.split("\\s+"));
    }

    private static List<String> ids(JsonNode records) {
        List<String> ids = new ArrayList<>();
        records.forEach(r -> ids.add(r.get("partition").asInt() + "-" + r.get("offset").asLong()));
        return ids;
    }
}
