package app.orvek.agent.rates;

import app.orvek.agent.error.AgentException;
import app.orvek.agent.kafka.AdminClients;
import app.orvek.agent.kafka.Deadline;
import app.orvek.agent.rates.OffsetReads.GroupReading;
import app.orvek.agent.store.ClusterStore;
import app.orvek.agent.store.Registration;
import java.util.HashMap;
import java.util.HashSet;
import java.util.List;
import java.util.Map;
import java.util.Optional;
import java.util.Set;
import java.util.concurrent.CompletableFuture;
import java.util.concurrent.Executors;
import java.util.concurrent.RejectedExecutionException;
import java.util.concurrent.ScheduledExecutorService;
import java.util.concurrent.TimeUnit;
import java.util.function.Predicate;
import org.apache.kafka.common.TopicPartition;
import org.slf4j.Logger;
import org.slf4j.LoggerFactory;

/**
 * Samples every watched series on one thread: each tick, per cluster, one batched call for the
 * topics' partition counts, one for all end offsets and, when groups are watched, one each for
 * their committed offsets and members. A cluster with nothing watched costs no call at all.
 */
final class Sampler implements AutoCloseable {
    private static final Logger LOG = LoggerFactory.getLogger(Sampler.class);

    private final ClusterStore store;
    private final AdminClients admins;
    private final RateSampling sampling;
    private final Watchlist watchlist;
    private final ScheduledExecutorService thread = Executors.newSingleThreadScheduledExecutor(r -> {
        Thread t = new Thread(r, "orvek-rate-sampler");
        t.setDaemon(true);
        return t;
    });
    private final Map<String, CompletableFuture<Void>> intakes = new HashMap<>();

    Sampler(ClusterStore store, AdminClients admins, RateSampling sampling, Watchlist watchlist) {
        this.store = store;
        this.admins = admins;
        this.sampling = sampling;
        this.watchlist = watchlist;
        long period = sampling.period().toMillis();
        thread.scheduleAtFixedRate(this::tick, period, period, TimeUnit.MILLISECONDS);
    }

    /**
     * Takes the first sample of the cluster's new series at once, so that a page shows where a
     * series stands without waiting a tick. Series asked for meanwhile share one intake.
     */
    synchronized CompletableFuture<Void> intake(String clusterId) {
        CompletableFuture<Void> pending = intakes.get(clusterId);
        if (pending != null) {
            return pending;
        }
        CompletableFuture<Void> done = new CompletableFuture<>();
        intakes.put(clusterId, done);
        try {
            thread.execute(() -> {
                synchronized (this) {
                    intakes.remove(clusterId);
                }
                try {
                    sample(clusterId, series -> !series.sampled());
                } finally {
                    done.complete(null);
                }
            });
        } catch (RejectedExecutionException e) {
            // Shutting down: the request answers with what it has.
            done.complete(null);
        }
        return done;
    }

    private void tick() {
        try {
            watchlist.dropIdle();
            // A series sampled moments ago by its intake waits for the next tick: a short interval reads noisy.
            long soonest = System.currentTimeMillis() - sampling.period().toMillis() / 2;
            for (String clusterId : watchlist.byCluster().keySet()) {
                sample(clusterId, series -> !series.sampled() || series.lastSampleMs() <= soonest);
            }
        } catch (RuntimeException e) {
            // The schedule must go on; a fault here is a bug, so it is logged in full.
            LOG.error("Rate sampling failed", e);
        }
    }

    private void sample(String clusterId, Predicate<Series> due) {
        Map<String, TopicSeries> topics = new HashMap<>();
        Map<String, GroupSeries> groups = new HashMap<>();
        watchlist.byCluster().getOrDefault(clusterId, List.of()).stream().filter(e -> due.test(e.getValue())).forEach(e -> {
            if (e.getValue() instanceof TopicSeries topic) {
                topics.put(e.getKey().name(), topic);
            } else if (e.getValue() instanceof GroupSeries group) {
                groups.put(e.getKey().name(), group);
            }
        });
        if (topics.isEmpty() && groups.isEmpty()) {
            return;
        }
        Optional<Registration> registration = store.find(clusterId);
        if (registration.isEmpty()) {
            watchlist.dropCluster(clusterId);
            return;
        }
        Deadline deadline = Deadline.forCluster(registration.get().bootstrapServers());
        try {
            OffsetReads reads = new OffsetReads(clusterId, admins.admin(registration.get(), deadline), deadline, sampling.calls());
            record(reads, topics, groups);
        } catch (AgentException e) {
            topics.values().forEach(series -> series.failed(e));
            groups.values().forEach(series -> series.failed(e));
        }
    }

    private static void record(OffsetReads reads, Map<String, TopicSeries> topics, Map<String, GroupSeries> groups) {
        Map<String, GroupReading> groupReadings = reads.groups(groups.keySet());
        Set<String> topicNames = new HashSet<>(topics.keySet());
        groupReadings.values().forEach(reading -> reading.committed().keySet().forEach(p -> topicNames.add(p.topic())));
        Map<String, Integer> partitionCounts = reads.partitionCounts(topicNames);

        Set<TopicPartition> partitions = new HashSet<>();
        topics.keySet().forEach(topic -> {
            for (int p = 0; p < partitionCounts.getOrDefault(topic, 0); p++) {
                partitions.add(new TopicPartition(topic, p));
            }
        });
        groupReadings.values().forEach(reading -> reading.committed().keySet().stream()
                .filter(p -> p.partition() < partitionCounts.getOrDefault(p.topic(), 0))
                .forEach(partitions::add));
        Map<TopicPartition, Long> ends = reads.ends(partitions);
        long time = System.currentTimeMillis();

        topics.forEach((topic, series) -> {
            Integer count = partitionCounts.get(topic);
            if (count == null) {
                series.notFound();
                return;
            }
            long[] topicEnds = new long[count];
            for (int p = 0; p < count; p++) {
                Long end = ends.get(new TopicPartition(topic, p));
                if (end == null) {
                    // Deleted meanwhile: the next tick will say so.
                    return;
                }
                topicEnds[p] = end;
            }
            series.record(time, topicEnds);
        });
        groups.forEach((groupId, series) -> {
            GroupReading reading = groupReadings.get(groupId);
            if (reading.members() == null) {
                series.notFound();
            } else {
                series.record(time, reading.committed(), ends, reading.members() > 0);
            }
        });
    }

    @Override
    public void close() {
        thread.shutdownNow();
    }
}
