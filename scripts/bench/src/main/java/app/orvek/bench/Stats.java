package app.orvek.bench;

import java.util.Arrays;
import java.util.List;

/** Order statistics of a set of timings, in milliseconds. */
record Stats(double p50, double p95, double p99, int count) {

    static Stats of(List<Double> millis) {
        double[] sorted = millis.stream().mapToDouble(Double::doubleValue).sorted().toArray();
        if (sorted.length == 0) {
            throw new IllegalArgumentException("no samples");
        }
        return new Stats(rank(sorted, 0.50), rank(sorted, 0.95), rank(sorted, 0.99), sorted.length);
    }

    /** Nearest-rank percentile. */
    private static double rank(double[] sorted, double p) {
        int index = (int) Math.ceil(p * sorted.length) - 1;
        return sorted[Math.max(0, Math.min(sorted.length - 1, index))];
    }

    static double median(double... values) {
        double[] sorted = values.clone();
        Arrays.sort(sorted);
        int mid = sorted.length / 2;
        return sorted.length % 2 == 1 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
    }

    static String ms(double millis) {
        return millis >= 100 ? String.format("%.0f ms", millis) : String.format("%.1f ms", millis);
    }

    String latency() {
        return "p50 " + ms(p50) + " · p95 " + ms(p95);
    }
}
