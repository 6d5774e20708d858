package app.orvek.agent.broker;

import app.orvek.agent.api.PageRequest;
import app.orvek.agent.api.PageResult;
import app.orvek.agent.broker.BrokerSummary.LogDir;
import app.orvek.agent.kafka.AdminClients;
import app.orvek.agent.kafka.ClusterSession;
import app.orvek.agent.kafka.RecentValues;
import app.orvek.agent.store.ClusterStore;
import app.orvek.agent.topic.TopicQueries;
import java.time.Duration;
import java.util.Comparator;
import java.util.List;
import java.util.Map;
import java.util.concurrent.CompletableFuture;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import org.apache.kafka.clients.admin.QuorumInfo;
import org.apache.kafka.common.Node;

/**
 * Health and broker answers, all built from one read of the cluster kept for a few seconds, so
 * that a page polling several of them costs the cluster one read, not one per request.
 */
public final class BrokerQueries {
    /** Long enough to serve a page's burst of requests, short enough that a broker going away shows within seconds. */
    static final Duration FRESH_FOR = Duration.ofSeconds(5);
    private static final Comparator<PartitionState> BY_TOPIC = Comparator
            .comparing(PartitionState::topic, TopicQueries.BY_NAME)
            .thenComparingInt(PartitionState::partition);

    private final ClusterStore store;
    private final AdminClients admins;
    private final RecentValues<ClusterScan> scans = new RecentValues<>(FRESH_FOR);
    /** Disk sizes move slowly, and reading them costs as much as the rest of the page on many topics. */
    static final Duration DISKS_FRESH_FOR = Duration.ofSeconds(30);
    private final RecentValues<Map<Integer, List<LogDir>>> logDirs = new RecentValues<>(DISKS_FRESH_FOR);
    private final ExecutorService diskReaders = Executors.newCachedThreadPool(r -> {
        Thread t = new Thread(r, "orvek-log-dirs");
        t.setDaemon(true);
        return t;
    });

    public BrokerQueries(ClusterStore store, AdminClients admins) {
        this.store = store;
        this.admins = admins;
        admins.onEvict(clusterId -> {
            scans.evict(clusterId);
            logDirs.evict(clusterId);
        });
    }

    /** Every broker the cluster knows of, by id, with its share of the partitions and its disks. */
    public List<BrokerSummary> brokers(String clusterId) {
        ClusterSession s = session(clusterId);
        // The disks are read beside the scan, not after it: on many topics each takes a while.
        CompletableFuture<Map<Integer, List<LogDir>>> reading =
                CompletableFuture.supplyAsync(() -> disks(clusterId, s), diskReaders);
        ClusterScan scan = scan(clusterId, s);
        Map<Integer, List<LogDir>> disks = current(clusterId, s, scan, RecentValues.join(reading));
        // The scan is the fresher: a broker it finds offline shows no disks, whatever was read before.
        return scan.expectedBrokerIds().stream()
                .map(id -> summary(scan, id, scan.isOnline(id) ? disks.get(id) : null))
                .toList();
    }

    private Map<Integer, List<LogDir>> disks(String clusterId, ClusterSession s) {
        return logDirs.get(clusterId, () -> LogDirs.read(s.admin(), s.deadline()));
    }

    /** The disks as read, or read again when a broker is back since then rather than show it without. */
    private Map<Integer, List<LogDir>> current(String clusterId, ClusterSession s, ClusterScan scan,
                                               Map<Integer, List<LogDir>> read) {
        if (read.keySet().containsAll(scan.onlineBrokerIds())) {
            return read;
        }
        logDirs.evict(clusterId);
        return disks(clusterId, s);
    }

    public ClusterHealth health(String clusterId) {
        ClusterScan scan = scan(clusterId, session(clusterId));
        List<PartitionState> partitions = scan.partitions();
        return new ClusterHealth(scan.onlineBrokerIds().size(), scan.expectedBrokerIds().size(), scan.controllerId(), quorum(scan.quorum()),
                partitions.size(),
                count(partitions, PartitionProblem.UNDER_REPLICATED),
                count(partitions, PartitionProblem.UNDER_MIN_ISR),
                count(partitions, PartitionProblem.OFFLINE),
                count(partitions, PartitionProblem.NOT_PREFERRED),
                scan.takenAt());
    }

    /** The partitions with the given problem, by topic name and partition. */
    public PageResult<PartitionState> partitions(String clusterId, PartitionProblem problem, PageRequest page) {
        List<PartitionState> matching = scan(clusterId, session(clusterId)).partitions().stream()
                .filter(p -> p.has(problem))
                .sorted(BY_TOPIC)
                .toList();
        return PageResult.of(matching, page);
    }

    private ClusterSession session(String clusterId) {
        return ClusterSession.open(store, admins, clusterId);
    }

    private ClusterScan scan(String clusterId, ClusterSession s) {
        return scans.get(clusterId, () -> ClusterScanner.scan(s.admin(), s.deadline()));
    }

    private static BrokerSummary summary(ClusterScan scan, int id, List<LogDir> disks) {
        Node node = scan.registration(id);
        int leaders = 0;
        int replicas = 0;
        int outOfSync = 0;
        for (PartitionState p : scan.partitions()) {
            if (p.leader() == id) {
                leaders++;
            }
            if (p.replicas().contains(id)) {
                replicas++;
                if (!p.inSyncReplicas().contains(id)) {
                    outOfSync++;
                }
            }
        }
        Long total = disks == null ? null : disks.stream().mapToLong(LogDir::sizeBytes).sum();
        return new BrokerSummary(id,
                node == null ? null : node.host(),
                node == null ? null : node.port(),
                node == null ? null : node.rack(),
                scan.controllerId() != null && scan.controllerId() == id,
                scan.isOnline(id),
                leaders, replicas, outOfSync,
                disks == null ? List.of() : disks,
                total);
    }

    private static ClusterHealth.Quorum quorum(QuorumInfo quorum) {
        if (quorum == null) {
            return null;
        }
        long leaderEnd = quorum.voters().stream()
                .filter(v -> v.replicaId() == quorum.leaderId())
                .mapToLong(QuorumInfo.ReplicaState::logEndOffset)
                .findFirst()
                .orElse(quorum.highWatermark());
        List<ClusterHealth.Voter> voters = quorum.voters().stream()
                .map(v -> new ClusterHealth.Voter(v.replicaId(), v.logEndOffset(), Math.max(0, leaderEnd - v.logEndOffset()),
                        v.lastCaughtUpTimestamp().isPresent() ? v.lastCaughtUpTimestamp().getAsLong() : null))
                .sorted(Comparator.comparingInt(ClusterHealth.Voter::id))
                .toList();
        return new ClusterHealth.Quorum(quorum.leaderId(), quorum.leaderEpoch(), quorum.highWatermark(), voters);
    }

    private static int count(List<PartitionState> partitions, PartitionProblem problem) {
        return (int) partitions.stream().filter(p -> p.has(problem)).count();
    }
}
