package app.orvek.agent.rates;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import app.orvek.agent.TestAgent;
import app.orvek.agent.group.GroupFixtures;
import app.orvek.harness.AgentClient.Reply;
import app.orvek.harness.Sandbox;
import java.time.Duration;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.concurrent.ConcurrentHashMap;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import java.util.concurrent.atomic.AtomicInteger;
import java.util.stream.IntStream;
import org.apache.kafka.clients.admin.Admin;
import org.apache.kafka.clients.admin.NewTopic;
import org.apache.kafka.clients.consumer.OffsetAndMetadata;
import org.apache.kafka.common.TopicPartition;
import org.junit.jupiter.api.Test;

/** What sampling costs the cluster, counted call by call: nothing unwatched, a fixed few per tick however much is watched. */
class SamplingCostTest {
    private static final Duration TICK = Duration.ofMillis(500);

    /** Kafka calls of the sampler by name, for one cluster. */
    private static final class Calls {
        final Map<String, AtomicInteger> byName = new ConcurrentHashMap<>();

        RateSampling.CallCounter counter() {
            return (cluster, call) -> byName.computeIfAbsent(call, c -> new AtomicInteger()).incrementAndGet();
        }

        Map<String, Integer> snapshot() {
            Map<String, Integer> now = new java.util.TreeMap<>();
            byName.forEach((name, count) -> now.put(name, count.get()));
            return now;
        }

        int total() {
            return snapshot().values().stream().mapToInt(Integer::intValue).sum();
        }
    }

    @Test
    void nothingWatchedCostsNothingAndASeriesNobodyAsksForStopsCosting() throws Exception {
        Calls calls = new Calls();
        try (TestAgent agent = TestAgent.start(RateSampling.DEFAULTS.faster(TICK, Duration.ofSeconds(2), calls.counter()))) {
            String clusterId = agent.register(Sandbox.plaintextCluster("sandbox"));
            String topic = GroupFixtures.topic(agent, clusterId, "cost", 2);
            String cluster = "/api/v1/clusters/" + clusterId;
            Thread.sleep(4 * TICK.toMillis());
            assertEquals(0, calls.total(), "no call while nothing is watched");

            // A topic or group that is not there answers 404 and is not watched on.
            assertEquals(404, agent.get(cluster + "/topics/no-such-topic-" + topic + "/rates").status());
            assertEquals(404, agent.get(cluster + "/consumer-groups/no-such-group-" + topic + "/trend").status());
            assertEquals(404, agent.get("/api/v1/clusters/no-such-cluster/topics/" + topic + "/rates").status());
            assertEquals(400, agent.get(cluster + "/topics/" + topic + "/rates?since=soon").status());
            int afterUnknown = calls.total();
            Thread.sleep(4 * TICK.toMillis());
            assertEquals(afterUnknown, calls.total(), "an unknown name costs its one look, no more");

            // Watched: one describe and one end-offset call per tick, and no more.
            assertEquals(200, agent.get(cluster + "/topics/" + topic + "/rates").status());
            Map<String, Integer> before = calls.snapshot();
            long start = System.nanoTime();
            Thread.sleep(6 * TICK.toMillis());
            long ticks = (System.nanoTime() - start) / TICK.toNanos() + 1;
            Map<String, Integer> during = calls.snapshot();
            int listOffsets = during.get("listOffsets") - before.get("listOffsets");
            // A tick that runs late on a busy machine may leave a series for the next; never more than one call each.
            assertTrue(listOffsets >= 1 && listOffsets <= ticks, listOffsets + " listOffsets calls in " + ticks + " ticks");
            assertEquals(listOffsets, during.get("describeTopics") - before.get("describeTopics"));

            // Not asked for two seconds: dropped, and calls stop.
            Thread.sleep(2_000 + 2 * TICK.toMillis());
            int settled = calls.total();
            Thread.sleep(4 * TICK.toMillis());
            assertEquals(settled, calls.total(), "calls go on for a series nobody asks for: " + calls.snapshot());
            try (Admin admin = GroupFixtures.admin()) {
                admin.deleteTopics(List.of(topic)).all().get();
            }
        }
    }

    @Test
    void fiveHundredSeriesCostTheSameFewCallsPerTickAndTheNextIsRefused() throws Exception {
        int topicCount = 400;
        int groupCount = 100;
        String prefix = Sandbox.uniqueTopic("watch");
        List<String> topics = IntStream.range(0, topicCount).mapToObj(i -> prefix + "-t" + i).toList();
        List<String> groups = IntStream.range(0, groupCount).mapToObj(i -> prefix + "-g" + i).toList();
        Calls calls = new Calls();
        ExecutorService askers = Executors.newFixedThreadPool(8);
        try (Admin admin = GroupFixtures.admin();
             TestAgent agent = TestAgent.start(RateSampling.DEFAULTS.faster(TICK, Duration.ofMinutes(2), calls.counter()))) {
            admin.createTopics(topics.stream().map(t -> new NewTopic(t, 1, (short) 1)).toList()).all().get();
            // Each group committed on four of the topics; a group made this way has no members.
            List<org.apache.kafka.common.KafkaFuture<Void>> commits = new ArrayList<>();
            for (int g = 0; g < groupCount; g++) {
                Map<TopicPartition, OffsetAndMetadata> offsets = new java.util.HashMap<>();
                for (int t = 0; t < 4; t++) {
                    offsets.put(new TopicPartition(topics.get(g * 4 + t), 0), new OffsetAndMetadata(0));
                }
                commits.add(admin.alterConsumerGroupOffsets(groups.get(g), offsets).all());
            }
            for (var commit : commits) {
                commit.get();
            }
            String cluster = "/api/v1/clusters/" + agent.register(Sandbox.plaintextCluster("sandbox"));
            List<String> paths = new ArrayList<>();
            topics.forEach(t -> paths.add(cluster + "/topics/" + t + "/rates"));
            groups.forEach(g -> paths.add(cluster + "/consumer-groups/" + g + "/trend"));
            List<Future<Integer>> asked = paths.stream().map(p -> askers.submit(() -> agent.get(p).status())).toList();
            for (Future<Integer> status : asked) {
                assertEquals(200, status.get());
            }

            Reply refused = agent.get(cluster + "/topics/" + prefix + "-one-more/rates");
            assertEquals(429, refused.status(), refused.text());
            assertTrue(refused.json().get("message").asText().contains("500"), refused.text());

            Map<String, Integer> before = calls.snapshot();
            long start = System.nanoTime();
            Thread.sleep(8 * TICK.toMillis());
            long ticks = (System.nanoTime() - start) / TICK.toNanos() + 1;
            Map<String, Integer> after = calls.snapshot();
            for (String call : List.of("listOffsets", "describeTopics", "listConsumerGroupOffsets", "describeConsumerGroups")) {
                int made = after.get(call) - before.get(call);
                assertTrue(made >= 1 && made <= ticks, call + ": " + made + " calls in " + ticks + " ticks");
            }
            // Every series is sampled: topics have rates, groups their lag on all four topics.
            assertTrue(RateFixtures.get(agent, paths.get(topicCount - 1)).get("points").size() >= 1);
            assertEquals(4, RateFixtures.get(agent, paths.get(paths.size() - 1)).get("topics").size());
        } finally {
            askers.shutdownNow();
            try (Admin admin = GroupFixtures.admin()) {
                admin.deleteConsumerGroups(groups).all().get();
                admin.deleteTopics(topics).all().get();
            }
        }
    }
}
