package app.orvek.agent.cluster;

import app.orvek.agent.api.ConfigEntry;
import app.orvek.agent.cluster.ClusterOverview.BrokerInfo;
import app.orvek.agent.cluster.ClusterOverview.ControllerInfo;
import app.orvek.agent.error.AgentException;
import app.orvek.agent.error.Forbidden;
import app.orvek.agent.kafka.AdminClients;
import app.orvek.agent.kafka.ClusterSession;
import app.orvek.agent.kafka.ConfigEntries;
import app.orvek.agent.kafka.Deadline;
import app.orvek.agent.kafka.MetadataQuorum;
import app.orvek.agent.kafka.OauthUrlAllowList;
import app.orvek.agent.store.ClusterStore;
import app.orvek.agent.store.Registration;
import java.util.Collection;
import java.util.Comparator;
import java.util.List;
import java.util.Map;
import org.apache.kafka.clients.admin.Admin;
import org.apache.kafka.clients.admin.Config;
import org.apache.kafka.clients.admin.DescribeClusterOptions;
import org.apache.kafka.clients.admin.DescribeClusterResult;
import org.apache.kafka.clients.admin.DescribeConfigsOptions;
import org.apache.kafka.clients.admin.QuorumInfo;
import org.apache.kafka.clients.admin.RaftVoterEndpoint;
import org.apache.kafka.common.KafkaFuture;
import org.apache.kafka.common.Node;
import org.apache.kafka.common.config.ConfigResource;
import org.slf4j.Logger;
import org.slf4j.LoggerFactory;

/** Reads a cluster's live state: connection tests and the overview. */
public final class ClusterInspector {
    private static final Logger LOG = LoggerFactory.getLogger(ClusterInspector.class);

    private final ClusterStore store;
    private final AdminClients admins;
    private final OauthUrlAllowList oauthUrls;

    public ClusterInspector(ClusterStore store, AdminClients admins, OauthUrlAllowList oauthUrls) {
        this.store = store;
        this.admins = admins;
        this.oauthUrls = oauthUrls;
    }

    public ConnectionTestResult testSaved(String id) {
        Registration registration = store.get(id);
        long start = System.nanoTime();
        Deadline deadline = Deadline.forCluster(registration.bootstrapServers());
        try {
            return probe(admins.admin(registration, deadline), deadline, start);
        } catch (AgentException e) {
            return failed(e, start);
        }
    }

    public ConnectionTestResult testUnsaved(ClusterRequest request) {
        Registration registration = RegistrationRules.forTest(request);
        long start = System.nanoTime();
        Deadline deadline = Deadline.forCluster(registration.bootstrapServers());
        try (OauthUrlAllowList.Allowance allowed = oauthUrls.allowWhile(registration.oauthTokenEndpoint())) {
            Admin admin = admins.transientAdmin(registration, deadline);
            try {
                return probe(admin, deadline, start);
            } finally {
                admins.closeLater(admin);
            }
        } catch (AgentException e) {
            return failed(e, start);
        }
    }

    private static ConnectionTestResult probe(Admin admin, Deadline deadline, long start) {
        DescribeClusterResult described = admin.describeCluster(deadline.limit(new DescribeClusterOptions()));
        String clusterId = deadline.await(described.clusterId());
        Collection<Node> nodes = deadline.await(described.nodes());
        return new ConnectionTestResult(true, "Connected to " + nodes.size() + (nodes.size() == 1 ? " broker" : " brokers"),
                clusterId, nodes.size(), elapsedMs(start));
    }

    private static ConnectionTestResult failed(AgentException e, long start) {
        return new ConnectionTestResult(false, e.getMessage(), null, null, elapsedMs(start));
    }

    public ClusterOverview overview(String id) {
        ClusterSession s = ClusterSession.open(store, admins, id);
        DescribeClusterResult described = s.admin().describeCluster(s.deadline().limit(new DescribeClusterOptions()));
        KafkaFuture<QuorumInfo> quorumFuture = MetadataQuorum.request(s.admin(), s.deadline());

        String clusterId = s.deadline().await(described.clusterId());
        List<Node> nodes = s.deadline().await(described.nodes()).stream().sorted(Comparator.comparingInt(Node::id)).toList();
        Node reportedController = s.deadline().await(described.controller());
        QuorumInfo quorum = MetadataQuorum.awaitOrNull(quorumFuture, s.deadline());
        Integer controllerId = MetadataQuorum.controllerId(quorum, reportedController);
        List<BrokerInfo> brokers = nodes.stream()
                .map(n -> new BrokerInfo(n.id(), n.host(), n.port(), n.rack(), controllerId != null && n.id() == controllerId))
                .toList();
        return new ClusterOverview(clusterId, controllerId, brokers.size(), brokers, controllers(quorum),
                brokerConfigs(s.admin(), s.deadline(), nodes, controllerId));
    }

    private static List<ControllerInfo> controllers(QuorumInfo quorum) {
        if (quorum == null) {
            return List.of();
        }
        Map<Integer, QuorumInfo.Node> published = quorum.nodes();
        return quorum.voters().stream()
                .map(voter -> {
                    QuorumInfo.Node node = published.get(voter.replicaId());
                    RaftVoterEndpoint endpoint = node == null || node.endpoints().isEmpty() ? null : node.endpoints().get(0);
                    return new ControllerInfo(voter.replicaId(),
                            endpoint == null ? null : endpoint.host(),
                            endpoint == null ? null : endpoint.port(),
                            voter.replicaId() == quorum.leaderId());
                })
                .sorted(Comparator.comparingInt(ControllerInfo::id))
                .toList();
    }

    /** The configuration of the controller's broker, or of the lowest-numbered broker when it is none. */
    private static List<ConfigEntry> brokerConfigs(Admin admin, Deadline deadline, List<Node> nodes, Integer controllerId) {
        if (nodes.isEmpty()) {
            return List.of();
        }
        int brokerId = nodes.stream().anyMatch(n -> controllerId != null && n.id() == controllerId) ? controllerId : nodes.get(0).id();
        ConfigResource resource = new ConfigResource(ConfigResource.Type.BROKER, Integer.toString(brokerId));
        Config config;
        try {
            config = deadline.await(admin.describeConfigs(List.of(resource), deadline.limit(new DescribeConfigsOptions()))
                    .values().get(resource));
        } catch (Forbidden e) {
            // A user allowed to see the cluster but not its configuration still gets the rest of the overview.
            LOG.info("Broker configuration not readable: {}", e.getMessage());
            return List.of();
        }
        return ConfigEntries.of(config, e -> e.source() != org.apache.kafka.clients.admin.ConfigEntry.ConfigSource.DEFAULT_CONFIG);
    }

    private static long elapsedMs(long start) {
        return (System.nanoTime() - start) / 1_000_000;
    }
}
