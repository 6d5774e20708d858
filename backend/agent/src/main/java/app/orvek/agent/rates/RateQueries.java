package app.orvek.agent.rates;

import app.orvek.agent.error.AgentException;
import app.orvek.agent.error.NotFound;
import app.orvek.agent.kafka.Deadline;
import app.orvek.agent.rates.SeriesKey.Kind;
import app.orvek.agent.store.ClusterStore;
import java.util.concurrent.ExecutionException;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.TimeoutException;
import java.util.function.Supplier;

/** Answers rate and trend requests from the watched series; asking for a series starts watching it. */
final class RateQueries {
    private final ClusterStore store;
    private final RateSampling sampling;
    private final Watchlist watchlist;
    private final Sampler sampler;

    RateQueries(ClusterStore store, RateSampling sampling, Watchlist watchlist, Sampler sampler) {
        this.store = store;
        this.sampling = sampling;
        this.watchlist = watchlist;
        this.sampler = sampler;
    }

    /** @param since only points after this time (epoch milliseconds) are sent; null for all of them */
    TopicRates topicRates(String clusterId, String topic, Long since) {
        store.get(clusterId);
        SeriesKey key = new SeriesKey(clusterId, Kind.TOPIC, topic);
        TopicSeries series = watchlist.ask(key, () -> new TopicSeries(sampling.history().toMillis()));
        firstSample(key, series, () -> new NotFound("Topic " + topic + " not found"));
        return series.view(topic, sampling.period().toMillis(), since == null ? Long.MIN_VALUE : since);
    }

    GroupTrend groupTrend(String clusterId, String groupId, Long since) {
        store.get(clusterId);
        SeriesKey key = new SeriesKey(clusterId, Kind.GROUP, groupId);
        GroupSeries series = watchlist.ask(key, () -> new GroupSeries(sampling.history().toMillis()));
        firstSample(key, series, () -> new NotFound("Consumer group " + groupId + " not found"));
        return series.view(groupId, sampling.period().toMillis(), since == null ? Long.MIN_VALUE : since);
    }

    /**
     * Waits for a new series' first sample. A topic or group that is not there stops being watched
     * and answers 404; so does a first sample that failed, with its failure.
     */
    private void firstSample(SeriesKey key, Series series, Supplier<NotFound> notFound) {
        if (!series.sampled()) {
            try {
                sampler.intake(key.clusterId()).get(Deadline.CLUSTER_CALL.toMillis() + 1_000, TimeUnit.MILLISECONDS);
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
            } catch (ExecutionException | TimeoutException e) {
                // Answered below from what the series holds.
            }
        }
        if (series.missing()) {
            watchlist.drop(key);
            throw notFound.get();
        }
        AgentException failure = series.failure();
        if (!series.sampled() && failure != null) {
            watchlist.drop(key);
            throw failure;
        }
    }
}
