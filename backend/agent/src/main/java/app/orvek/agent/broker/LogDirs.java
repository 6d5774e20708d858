package app.orvek.agent.broker;

import app.orvek.agent.broker.BrokerSummary.LogDir;
import app.orvek.agent.error.AgentException;
import app.orvek.agent.kafka.Deadline;
import java.util.Comparator;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import org.apache.kafka.clients.admin.Admin;
import org.apache.kafka.clients.admin.DescribeClusterOptions;
import org.apache.kafka.clients.admin.DescribeLogDirsOptions;
import org.apache.kafka.clients.admin.LogDirDescription;
import org.apache.kafka.clients.admin.ReplicaInfo;
import org.apache.kafka.common.KafkaFuture;
import org.apache.kafka.common.Node;
import org.slf4j.Logger;
import org.slf4j.LoggerFactory;

/** The brokers' log directories and how much their replicas take, all brokers asked at once. */
final class LogDirs {
    private static final Logger LOG = LoggerFactory.getLogger(LogDirs.class);

    private LogDirs() {
    }

    /**
     * Log directories of the brokers now serving, by broker id; a broker that did not answer is left
     * out rather than failing the page.
     */
    static Map<Integer, List<LogDir>> read(Admin admin, Deadline deadline) {
        List<Integer> brokerIds = deadline.await(admin.describeCluster(deadline.limit(new DescribeClusterOptions())).nodes())
                .stream().map(Node::id).toList();
        Map<Integer, List<LogDir>> dirs = new HashMap<>();
        if (brokerIds.isEmpty()) {
            return dirs;
        }
        Map<Integer, KafkaFuture<Map<String, LogDirDescription>>> answers =
                admin.describeLogDirs(brokerIds, deadline.limit(new DescribeLogDirsOptions())).descriptions();
        answers.forEach((brokerId, answer) -> {
            try {
                dirs.put(brokerId, deadline.await(answer).entrySet().stream()
                        .map(e -> logDir(e.getKey(), e.getValue()))
                        .sorted(Comparator.comparing(LogDir::path))
                        .toList());
            } catch (AgentException e) {
                LOG.info("Log directories of broker {} not readable: {}", brokerId, e.getMessage());
            }
        });
        return dirs;
    }

    private static LogDir logDir(String path, LogDirDescription description) {
        long size = description.replicaInfos().values().stream().mapToLong(ReplicaInfo::size).sum();
        return new LogDir(path, size, description.error() == null ? null : description.error().getMessage());
    }
}
