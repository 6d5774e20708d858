package app.orvek.agent.rates;

import java.util.ArrayDeque;
import java.util.Deque;
import java.util.Iterator;
import java.util.List;
import java.util.function.ToDoubleFunction;

/** A topic's produce rate, measured from the growth of its partitions' end offsets between ticks. */
final class TopicSeries extends Series {
    /** Beyond this many partitions only the total is kept: it bounds the memory of 500 series (see the benchmarks). */
    static final int PARTITION_DETAIL_LIMIT = 64;
    /** The current rate is the mean of this many last points. */
    static final int CURRENT_OVER = 3;

    private final long historyMs;
    private final Deque<RatePoint> points = new ArrayDeque<>();
    private long[] lastEnds;
    private long lastTime;
    private int partitions;

    TopicSeries(long historyMs) {
        this.historyMs = historyMs;
    }

    /**
     * Records the end offset of every partition (index = partition number). A partition added since
     * the last tick began empty, so all of it is new; an end that went back (the topic was deleted
     * and made again) is a jump, counted as nothing.
     */
    synchronized void record(long timeMs, long[] ends) {
        double seconds = (timeMs - lastTime) / 1000.0;
        if (lastEnds != null && seconds > 0) {
            float[] perPartition = ends.length <= PARTITION_DETAIL_LIMIT ? new float[ends.length] : null;
            long total = 0;
            for (int p = 0; p < ends.length; p++) {
                long from = p < lastEnds.length ? lastEnds[p] : 0;
                long produced = Math.max(0, ends[p] - from);
                total += produced;
                if (perPartition != null) {
                    perPartition[p] = (float) round(produced / seconds);
                }
            }
            points.addLast(new RatePoint(timeMs, round(total / seconds), perPartition));
            while (points.getFirst().time() < timeMs - historyMs) {
                points.removeFirst();
            }
        }
        lastEnds = ends;
        lastTime = timeMs;
        partitions = ends.length;
        sampledAt(timeMs);
    }

    @Override
    synchronized void forgetOffsets() {
        lastEnds = null;
    }

    synchronized TopicRates view(String topic, long intervalMs, long since) {
        List<RatePoint> after = points.stream().filter(point -> point.time() > since).toList();
        return new TopicRates(topic, intervalMs, partitions, meanOfLast(points, RatePoint::total),
                failure() == null ? null : failure().getMessage(), after);
    }

    /** The mean of the last {@link #CURRENT_OVER} points, or null when there are none. */
    static <P> Double meanOfLast(Deque<P> points, ToDoubleFunction<P> value) {
        double sum = 0;
        int n = 0;
        for (Iterator<P> newestFirst = points.descendingIterator(); newestFirst.hasNext() && n < CURRENT_OVER; n++) {
            sum += value.applyAsDouble(newestFirst.next());
        }
        return n == 0 ? null : round(sum / n);
    }
}
