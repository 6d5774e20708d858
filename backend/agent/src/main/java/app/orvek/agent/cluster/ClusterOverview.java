package app.orvek.agent.cluster;

import app.orvek.agent.api.ConfigEntry;
import java.util.List;

/** The live state of a cluster as read from it. */
public record ClusterOverview(
        String kafkaClusterId,
        Integer controllerId,
        int brokerCount,
        List<BrokerInfo> brokers,
        List<ControllerInfo> controllers,
        List<ConfigEntry> configs) {

    public record BrokerInfo(int id, String host, int port, String rack, boolean controller) {
    }

    /** A member of the KRaft quorum; host and port are null when the quorum does not publish them. */
    public record ControllerInfo(int id, String host, Integer port, boolean leader) {
    }
}
