package app.orvek.agent.kafka;

import app.orvek.agent.error.AgentException;
import app.orvek.agent.error.ClusterTimeout;
import org.apache.kafka.clients.admin.Admin;
import org.apache.kafka.clients.admin.DescribeMetadataQuorumOptions;
import org.apache.kafka.clients.admin.QuorumInfo;
import org.apache.kafka.common.KafkaFuture;
import org.apache.kafka.common.Node;
import org.slf4j.Logger;
import org.slf4j.LoggerFactory;

/** The KRaft metadata quorum, which names the active controller. */
public final class MetadataQuorum {
    private static final Logger LOG = LoggerFactory.getLogger(MetadataQuorum.class);

    private MetadataQuorum() {
    }

    public static KafkaFuture<QuorumInfo> request(Admin admin, Deadline deadline) {
        return admin.describeMetadataQuorum(deadline.limit(new DescribeMetadataQuorumOptions())).quorumInfo();
    }

    /** The quorum, or null when the cluster does not describe it (older versions, missing rights). */
    public static QuorumInfo awaitOrNull(KafkaFuture<QuorumInfo> future, Deadline deadline) {
        try {
            return deadline.await(future);
        } catch (ClusterTimeout e) {
            throw e;
        } catch (AgentException e) {
            LOG.info("Metadata quorum not available: {}", e.getMessage());
            return null;
        }
    }

    /**
     * The active controller: the quorum's leader. Brokers answer clients with some broker as
     * "controller", so theirs counts only when there is no quorum to ask.
     */
    public static Integer controllerId(QuorumInfo quorum, Node reportedController) {
        if (quorum != null && quorum.leaderId() >= 0) {
            return quorum.leaderId();
        }
        return reportedController != null && reportedController.id() >= 0 ? Integer.valueOf(reportedController.id()) : null;
    }
}
