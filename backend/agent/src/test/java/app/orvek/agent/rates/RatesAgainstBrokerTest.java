package app.orvek.agent.rates;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import app.orvek.agent.TestAgent;
import app.orvek.agent.group.GroupFixtures;
import app.orvek.agent.rates.RateFixtures.PacedConsumer;
import app.orvek.agent.rates.RateFixtures.SteadyProducer;
import app.orvek.harness.Sandbox;
import com.fasterxml.jackson.databind.JsonNode;
import java.time.Duration;
import java.util.List;
import java.util.Map;
import java.util.function.Predicate;
import org.apache.kafka.clients.admin.Admin;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

/**
 * Rates and lag trends of real traffic on the sandbox broker, sampled every second: the producer's
 * and consumers' own pace is the reference the agent's figures are checked against.
 */
class RatesAgainstBrokerTest {
    private static final int PRODUCED_PER_SECOND = 500;
    private static final Duration TICK = Duration.ofSeconds(1);

    private static TestAgent agent;
    private static String clusterId;
    private static String cluster;

    @BeforeAll
    static void start() throws Exception {
        agent = TestAgent.start(RateSampling.DEFAULTS.faster(TICK, Duration.ofMinutes(2), (c, call) -> { }));
        clusterId = agent.register(Sandbox.plaintextCluster("sandbox"));
        cluster = "/api/v1/clusters/" + clusterId;
    }

    @AfterAll
    static void stop() throws Exception {
        agent.close();
    }

    @Test
    void topicRateFollowsSteadyProductionThroughAddedPartitionsUntilDeleted() throws Exception {
        String topic = GroupFixtures.topic(agent, clusterId, "rates", 3);
        String rates = cluster + "/topics/" + topic + "/rates";
        try (SteadyProducer producer = new SteadyProducer(topic, 3, PRODUCED_PER_SECOND)) {
            JsonNode first = RateFixtures.get(agent, rates);
            assertTrue(first.get("currentRate").isNull(), "one sample has no rate yet: " + first);
            JsonNode steady = askUntil(rates, answer -> answer.get("points").size() >= 6);
            assertAbout(PRODUCED_PER_SECOND, steady.get("currentRate").asDouble(), 0.10, "current rate");
            for (JsonNode point : steady.get("points")) {
                double sum = 0;
                for (JsonNode partition : point.get("perPartition")) {
                    sum += partition.asDouble();
                }
                assertEquals(point.get("total").asDouble(), sum, 0.05, "partitions add up to the total");
            }

            // Two partitions more, which this producer leaves empty: the rate neither dips nor jumps.
            assertEquals(200, agent.post(cluster + "/topics/" + topic + "/partitions", Map.of("totalCount", 5)).status());
            long since = steady.get("points").get(steady.get("points").size() - 1).get("time").asLong();
            JsonNode widened = askUntil(rates + "?since=" + since, answer -> answer.get("partitions").asInt() == 5
                    && answer.get("points").size() >= 4);
            assertEquals(5, widened.get("points").get(widened.get("points").size() - 1).get("perPartition").size());
            assertAbout(PRODUCED_PER_SECOND, widened.get("currentRate").asDouble(), 0.10, "rate after adding partitions");
        }

        try (Admin admin = GroupFixtures.admin()) {
            admin.deleteTopics(List.of(topic)).all().get();
        }
        askUntilStatus(rates, 404);
    }

    @Test
    void lagGrowsWhileTheConsumerIsStoppedAndShrinksOnceItIsFaster() throws Exception {
        String topic = GroupFixtures.topic(agent, clusterId, "trend", 2);
        String group = Sandbox.uniqueTopic("trend-group");
        String trend = cluster + "/consumer-groups/" + group + "/trend";
        try (SteadyProducer producer = new SteadyProducer(topic, 2, PRODUCED_PER_SECOND)) {
            try (PacedConsumer consumer = new PacedConsumer(group, topic, 2 * PRODUCED_PER_SECOND)) {
                // The group is unknown (404) until its first member joined.
                askUntilStatus(trend, 200);
                askUntil(trend, answer -> answer.get("total").get("consumptionRate").asDouble() > 0);
            }
            // Stopped: nothing is consumed and the lag grows by what is produced.
            JsonNode stopped = askUntil(trend, answer -> lastPointsAll(answer, 4, point -> point.get("consumptionRate").asDouble() == 0));
            JsonNode total = stopped.get("total");
            assertEquals("NOT_CATCHING_UP", total.get("estimate").get("state").asText(), total.toString());
            assertEquals("GROWING", total.get("lagTrend").asText());
            assertAbout(PRODUCED_PER_SECOND, total.get("productionRate").asDouble(), 0.10, "production rate");
            assertAbout(PRODUCED_PER_SECOND, total.get("estimate").get("fallingBehindBy").asDouble(), 0.10, "falling behind by");
            List<JsonNode> growing = lastPoints(stopped, 4);
            double seconds = (growing.get(3).get("time").asLong() - growing.get(0).get("time").asLong()) / 1000.0;
            double lagGrowth = (growing.get(3).get("lag").asLong() - growing.get(0).get("lag").asLong()) / seconds;
            assertAbout(PRODUCED_PER_SECOND, lagGrowth, 0.10, "lag growth");
            assertEquals(topic, stopped.get("topics").get(0).get("topic").asText());

            // Back, twice as fast as production: catching up at about 500 records/s net. The first tick
            // with consumption is only partly so; the current rate is read once three whole ones followed.
            try (PacedConsumer faster = new PacedConsumer(group, topic, 2 * PRODUCED_PER_SECOND)) {
                JsonNode catching = askUntil(trend, answer -> lastPointsAll(answer, 4, point -> point.get("consumptionRate").asDouble() > 0));
                JsonNode now = catching.get("total");
                assertEquals("CATCHING_UP", now.get("estimate").get("state").asText(), now.toString());
                assertEquals("SHRINKING", now.get("lagTrend").asText());
                assertAbout(2 * PRODUCED_PER_SECOND, now.get("consumptionRate").asDouble(), 0.15, "consumption rate");
                double expected = now.get("lag").asDouble() / PRODUCED_PER_SECOND;
                // The estimate is in whole seconds: near the end the relative bound alone cannot hold.
                double estimate = now.get("estimate").get("seconds").asDouble();
                assertTrue(Math.abs(estimate - expected) <= Math.max(expected * 0.35, 1.0),
                        "seconds to catch up: " + estimate + " is neither within 35 % nor within a second of " + expected);
            }
        } finally {
            try (Admin admin = GroupFixtures.admin()) {
                admin.deleteTopics(List.of(topic)).all().get();
                admin.deleteConsumerGroups(List.of(group));
            }
        }
    }

    /** True when the total has {@code n} measured points and the last {@code n} all fit. */
    private static boolean lastPointsAll(JsonNode trend, int n, Predicate<JsonNode> fits) {
        List<JsonNode> last = lastPoints(trend, n);
        return !last.isEmpty() && last.stream().allMatch(fits);
    }

    /** The last {@code n} points of the total, or none while fewer than {@code n} have rates. */
    private static List<JsonNode> lastPoints(JsonNode trend, int n) {
        JsonNode points = trend.get("total").get("points");
        if (points.size() < n) {
            return List.of();
        }
        List<JsonNode> last = new java.util.ArrayList<>();
        for (int i = points.size() - n; i < points.size(); i++) {
            last.add(points.get(i));
        }
        return last.stream().anyMatch(p -> p.get("consumptionRate").isNull()) ? List.of() : last;
    }

    /** Asks once a tick (which also keeps the series watched) until the answer fits. */
    private static JsonNode askUntil(String path, Predicate<JsonNode> fits) throws InterruptedException {
        long end = System.nanoTime() + GroupFixtures.WAIT.toNanos();
        JsonNode answer = RateFixtures.get(agent, path);
        while (!fits.test(answer)) {
            if (System.nanoTime() > end) {
                throw new AssertionError("no fitting answer from " + path + " within " + GroupFixtures.WAIT + ": " + answer);
            }
            Thread.sleep(TICK.toMillis());
            answer = RateFixtures.get(agent, path);
        }
        return answer;
    }

    private static void askUntilStatus(String path, int status) throws InterruptedException {
        long end = System.nanoTime() + GroupFixtures.WAIT.toNanos();
        while (agent.get(path).status() != status) {
            if (System.nanoTime() > end) {
                throw new AssertionError(path + " never answered " + status);
            }
            Thread.sleep(TICK.toMillis());
        }
    }

    private static void assertAbout(double expected, double actual, double tolerance, String what) {
        assertTrue(Math.abs(actual - expected) <= expected * tolerance,
                what + ": " + actual + " is not within " + Math.round(tolerance * 100) + " % of " + expected);
    }
}
