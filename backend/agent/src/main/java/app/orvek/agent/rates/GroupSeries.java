package app.orvek.agent.rates;

import java.util.ArrayDeque;
import java.util.ArrayList;
import java.util.Deque;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.TreeMap;
import org.apache.kafka.common.TopicPartition;

/**
 * A group's lag, consumption and production per topic, measured from its committed offsets and
 * the partitions' end offsets between ticks. Offsets that went back are a reset, never negative
 * traffic; and since Kafka moves a group's offsets by hand only while it has no members, a commit
 * that moved while the group had no members at either tick is a reset too, not consumption.
 */
final class GroupSeries extends Series {
    private final long historyMs;
    private final Deque<TrendPoint> total = new ArrayDeque<>();
    private final Map<String, Deque<TrendPoint>> byTopic = new TreeMap<>();
    private Map<TopicPartition, Long> lastCommitted;
    private Map<TopicPartition, Long> lastEnds;
    private boolean lastHadMembers;
    private long lastTime;

    GroupSeries(long historyMs) {
        this.historyMs = historyMs;
    }

    /** Sums over the partitions of one topic (or all) in one tick. */
    private static final class Tally {
        long lag;
        long consumed;
        long produced;
        boolean measured;

        void add(Tally other) {
            lag += other.lag;
            consumed += other.consumed;
            produced += other.produced;
            measured |= other.measured;
        }

        TrendPoint point(long timeMs, double seconds) {
            return measured
                    ? new TrendPoint(timeMs, lag, round(consumed / seconds), round(produced / seconds))
                    : new TrendPoint(timeMs, lag, null, null);
        }
    }

    /**
     * Records a tick: the group's committed offsets and the end offsets of those partitions that
     * still exist (a partition of a deleted topic has no end and drops out).
     */
    synchronized void record(long timeMs, Map<TopicPartition, Long> committed, Map<TopicPartition, Long> ends,
                             boolean hasMembers) {
        double seconds = (timeMs - lastTime) / 1000.0;
        boolean comparable = lastCommitted != null && seconds > 0;
        Map<String, Tally> tallies = new TreeMap<>();
        committed.forEach((partition, offset) -> {
            Long end = ends.get(partition);
            if (end == null) {
                return;
            }
            Tally tally = tallies.computeIfAbsent(partition.topic(), topic -> new Tally());
            tally.lag += Math.max(0, end - offset);
            Long committedBefore = comparable ? lastCommitted.get(partition) : null;
            Long endBefore = comparable ? lastEnds.get(partition) : null;
            if (committedBefore != null && endBefore != null) {
                long consumed = offset - committedBefore;
                boolean reset = consumed < 0 || (!hasMembers && !lastHadMembers);
                tally.consumed += reset ? 0 : consumed;
                tally.produced += Math.max(0, end - endBefore);
                tally.measured = true;
            }
        });
        Tally sum = new Tally();
        tallies.values().forEach(sum::add);
        // The total has rates from the second tick on, even when a topic of it is new.
        sum.measured = comparable;
        append(total, sum.point(timeMs, seconds), timeMs);
        byTopic.keySet().retainAll(tallies.keySet());
        tallies.forEach((topic, tally) ->
                append(byTopic.computeIfAbsent(topic, t -> new ArrayDeque<>()), tally.point(timeMs, seconds), timeMs));
        lastCommitted = new HashMap<>(committed);
        lastEnds = new HashMap<>(ends);
        lastHadMembers = hasMembers;
        lastTime = timeMs;
        sampledAt(timeMs);
    }

    private void append(Deque<TrendPoint> points, TrendPoint point, long timeMs) {
        points.addLast(point);
        while (points.getFirst().time() < timeMs - historyMs) {
            points.removeFirst();
        }
    }

    @Override
    synchronized void forgetOffsets() {
        lastCommitted = null;
        lastEnds = null;
    }

    synchronized GroupTrend view(String groupId, long intervalMs, long since) {
        List<TopicTrend> topics = new ArrayList<>();
        byTopic.forEach((topic, points) -> topics.add(trend(topic, points, since)));
        return new GroupTrend(groupId, intervalMs, trend(null, total, since), topics,
                failure() == null ? null : failure().getMessage());
    }

    private static TopicTrend trend(String topic, Deque<TrendPoint> points, long since) {
        List<TrendPoint> after = points.stream().filter(point -> point.time() > since).toList();
        Deque<TrendPoint> measured = new ArrayDeque<>(points.stream().filter(p -> p.consumptionRate() != null).toList());
        if (points.isEmpty()) {
            return new TopicTrend(topic, 0, null, null, null, null, after);
        }
        TrendPoint last = points.getLast();
        Double consumption = TopicSeries.meanOfLast(measured, TrendPoint::consumptionRate);
        Double production = TopicSeries.meanOfLast(measured, TrendPoint::productionRate);
        LagTrend heading = null;
        if (points.size() >= 2) {
            List<TrendPoint> recent = List.copyOf(points).subList(Math.max(0, points.size() - 1 - TopicSeries.CURRENT_OVER), points.size());
            heading = LagTrend.of(recent.get(0), last);
        }
        return new TopicTrend(topic, last.lag(), consumption, production, heading,
                CatchUp.of(last.lag(), consumption, production), after);
    }
}
