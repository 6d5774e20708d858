package app.orvek.agent.rates;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNull;

import java.util.List;
import java.util.Map;
import org.apache.kafka.common.TopicPartition;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

/** How offsets between two ticks become rates: added partitions, recreated topics, resets and deleted topics. */
class SeriesArithmeticTest {
    private static final long HISTORY = 900_000;
    private static final TopicPartition A0 = new TopicPartition("a", 0);
    private static final TopicPartition A1 = new TopicPartition("a", 1);
    private static final TopicPartition B0 = new TopicPartition("b", 0);

    @ParameterizedTest(name = "{0}")
    @CsvSource(delimiter = ';', value = {
            // case; ends at 0 s; ends at 2 s; per-partition rates; total
            "steady traffic;         100,200;     300,400;       100,100;     200",
            "partition added;        100,200;     300,400,50;    100,100,25;  225",
            "topic made again;       100,200;     10,220;        0,10;        10",
            "nothing written;        100,200;     100,200;       0,0;         0"})
    void topicRateCountsWhatWasWritten(String name, String before, String after, String perPartition, double total) {
        TopicSeries series = new TopicSeries(HISTORY);
        series.record(0, longs(before));
        series.record(2_000, longs(after));
        RatePoint point = series.view("a", 2_000, Long.MIN_VALUE).points().get(0);
        assertEquals(total, point.total(), name);
        float[] expected = new float[longs(perPartition).length];
        for (int i = 0; i < expected.length; i++) {
            expected[i] = longs(perPartition)[i];
        }
        assertArrayEquals(expected, point.perPartition(), name);
    }

    @Test
    void topicSeriesKeepsHistoryWindowCurrentRateAndSince() {
        TopicSeries series = new TopicSeries(10_000);
        assertNull(series.view("a", 1_000, Long.MIN_VALUE).currentRate(), "one sample has no rate");
        for (int t = 0; t <= 20; t++) {
            series.record(t * 1_000L, new long[] {t * (t < 18 ? 10L : 40L)});
        }
        TopicRates rates = series.view("a", 1_000, Long.MIN_VALUE);
        assertEquals(10_000, rates.points().get(rates.points().size() - 1).time() - rates.points().get(0).time(),
                "only the history window is kept");
        // The last three ticks: 0→... at t=18 the rate jumps to 40·18−10·17 = 550, then 40, 40.
        assertEquals((550 + 40 + 40) / 3.0, rates.currentRate(), 0.01);
        assertEquals(2, series.view("a", 1_000, 18_000).points().size(), "since leaves out what the caller has");
    }

    @Test
    void groupTrendTreatsResetsAsJumpsAndDropsDeletedTopics() {
        GroupSeries series = new GroupSeries(HISTORY);
        series.record(0, Map.of(A0, 100L, A1, 100L, B0, 5L), Map.of(A0, 200L, A1, 100L, B0, 10L), true);
        TopicTrend first = series.view("g", 1_000, Long.MIN_VALUE).total();
        assertEquals(105, first.lag());
        assertNull(first.estimate(), "no estimate from one sample");
        assertNull(first.consumptionRate());

        // A member consumes 100 on a0; a1 is reset back to 0 (a jump, not negative traffic); b is deleted.
        series.record(1_000, Map.of(A0, 200L, A1, 0L, B0, 5L), Map.of(A0, 300L, A1, 100L), true);
        GroupTrend trend = series.view("g", 1_000, Long.MIN_VALUE);
        assertEquals(List.of("a"), trend.topics().stream().map(TopicTrend::topic).toList());
        TopicTrend a = trend.topics().get(0);
        assertEquals(200, a.lag());
        assertEquals(100.0, a.consumptionRate());
        assertEquals(100.0, a.productionRate());
        assertEquals(CatchUp.State.NOT_CATCHING_UP, a.estimate().state());
        assertEquals(0.0, a.estimate().fallingBehindBy());

        // With no members before or now, a commit that moves forward is a reset too.
        series.record(2_000, Map.of(A0, 200L, A1, 0L), Map.of(A0, 300L, A1, 100L), false);
        series.record(3_000, Map.of(A0, 300L, A1, 100L), Map.of(A0, 300L, A1, 100L), false);
        TrendPoint afterReset = series.view("g", 1_000, 2_000).total().points().get(0);
        assertEquals(0.0, afterReset.consumptionRate());
        assertEquals(0, afterReset.lag());
    }

    @ParameterizedTest(name = "lag {0}, consuming {1}/s, producing {2}/s")
    @CsvSource(nullValues = "null", value = {
            "0,    10,   50,   CAUGHT_UP,       0,    null",
            "600,  300,  100,  CATCHING_UP,     3,    null",
            "600,  100,  100,  NOT_CATCHING_UP, null, 0.0",
            "600,  0,    120,  NOT_CATCHING_UP, null, 120.0"})
    void catchUpEstimate(long lag, double consumption, double production, CatchUp.State state, Long seconds, Double behind) {
        assertEquals(new CatchUp(state, seconds, behind), CatchUp.of(lag, consumption, production));
    }

    private static long[] longs(String csv) {
        return java.util.Arrays.stream(csv.split(",")).map(String::trim).mapToLong(Long::parseLong).toArray();
    }
}
