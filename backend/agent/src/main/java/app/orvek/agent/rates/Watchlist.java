package app.orvek.agent.rates;

import app.orvek.agent.error.TooManyRequests;
import java.util.List;
import java.util.Map;
import java.util.concurrent.ConcurrentHashMap;
import java.util.function.Supplier;

/** The series being watched, at most {@code maxSeries} of them; asking for one keeps it watched. */
final class Watchlist {
    private final Map<SeriesKey, Series> series = new ConcurrentHashMap<>();
    private final int maxSeries;
    private final long idleNanos;

    Watchlist(int maxSeries, long idleNanos) {
        this.maxSeries = maxSeries;
        this.idleNanos = idleNanos;
    }

    /** The series of this key, watched from now on if it was not; refused with a 429 when the list is full. */
    @SuppressWarnings("unchecked")
    <S extends Series> S ask(SeriesKey key, Supplier<S> create) {
        Series found = series.get(key);
        if (found == null) {
            synchronized (this) {
                found = series.get(key);
                if (found == null) {
                    if (series.size() >= maxSeries) {
                        throw new TooManyRequests("The agent already watches " + maxSeries + " rate and lag series, its limit; "
                                + "a series nobody asked for in the last " + idleNanos / 1_000_000_000 + " s is dropped, making room");
                    }
                    found = create.get();
                    series.put(key, found);
                }
            }
        }
        found.asked();
        return (S) found;
    }

    void drop(SeriesKey key) {
        series.remove(key);
    }

    /** Stops watching what nobody asked for lately. */
    void dropIdle() {
        series.values().removeIf(s -> s.idleLongerThan(idleNanos));
    }

    void dropCluster(String clusterId) {
        series.keySet().removeIf(key -> key.clusterId().equals(clusterId));
    }

    /** The watched series by cluster. */
    Map<String, List<Map.Entry<SeriesKey, Series>>> byCluster() {
        return series.entrySet().stream().collect(java.util.stream.Collectors.groupingBy(e -> e.getKey().clusterId()));
    }

    int size() {
        return series.size();
    }
}
