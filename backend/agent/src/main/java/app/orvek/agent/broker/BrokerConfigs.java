package app.orvek.agent.broker;

import app.orvek.agent.api.ConfigEntry;
import app.orvek.agent.api.ConfigUpdate;
import app.orvek.agent.error.ClusterUnreachable;
import app.orvek.agent.error.NotFound;
import app.orvek.agent.kafka.AdminClients;
import app.orvek.agent.kafka.ClusterSession;
import app.orvek.agent.kafka.ConfigEntries;
import app.orvek.agent.kafka.Deadline;
import app.orvek.agent.kafka.Settling;
import app.orvek.agent.store.ClusterStore;
import java.util.List;
import java.util.Map;
import org.apache.kafka.clients.admin.Admin;
import org.apache.kafka.clients.admin.AlterConfigsOptions;
import org.apache.kafka.clients.admin.Config;
import org.apache.kafka.clients.admin.ConfigEntry.ConfigSource;
import org.apache.kafka.clients.admin.DescribeClusterOptions;
import org.apache.kafka.clients.admin.DescribeConfigsOptions;
import org.apache.kafka.common.Node;
import org.apache.kafka.common.config.ConfigResource;

/** One broker's configuration: every entry with its source, and changes to its dynamic entries. */
public final class BrokerConfigs {
    private final ClusterStore store;
    private final AdminClients admins;

    public BrokerConfigs(ClusterStore store, AdminClients admins) {
        this.store = store;
        this.admins = admins;
    }

    public List<ConfigEntry> get(String clusterId, String brokerId) {
        Target t = target(clusterId, brokerId);
        return ConfigEntries.of(describe(t), BrokerConfigs::isSet);
    }

    /**
     * Sets and resets entries of this broker alone (not the cluster-wide defaults); the broker's
     * reason for refusing one (read-only, invalid value) is a 400. Answers the configuration after the change.
     */
    public List<ConfigEntry> update(String clusterId, String brokerId, ConfigUpdate update) {
        Target t = target(clusterId, brokerId);
        if (!update.isEmpty()) {
            if (!update.reset().isEmpty()) {
                ConfigEntries.requireKnown(describe(t), update.reset(), "broker");
            }
            t.deadline().await(t.admin().incrementalAlterConfigs(Map.of(t.resource(), ConfigEntries.operations(update)),
                    t.deadline().limit(new AlterConfigsOptions())).all());
            Settling.await(t.deadline(), () -> ConfigEntries.shows(describe(t), update, BrokerConfigs::isOwnOverride));
        }
        return ConfigEntries.of(describe(t), BrokerConfigs::isSet);
    }

    /** A live broker of the cluster, with the client and deadline of this request. */
    private record Target(Admin admin, Deadline deadline, ConfigResource resource) {
    }

    /** Only the broker itself can describe its configuration, so it must be one the cluster knows and serving. */
    private Target target(String clusterId, String brokerId) {
        int id = parseId(brokerId);
        ClusterSession s = ClusterSession.open(store, admins, clusterId);
        Node node = s.deadline().await(s.admin().describeCluster(
                        s.deadline().limit(new DescribeClusterOptions().includeFencedBrokers(true))).nodes())
                .stream().filter(n -> n.id() == id).findFirst().orElseThrow(() -> notFound(brokerId));
        if (node.isFenced()) {
            throw new ClusterUnreachable("Broker " + id + " is offline; its configuration can be read only while it runs");
        }
        return new Target(s.admin(), s.deadline(), new ConfigResource(ConfigResource.Type.BROKER, Integer.toString(id)));
    }

    private static Config describe(Target t) {
        return t.deadline().await(t.admin().describeConfigs(List.of(t.resource()),
                t.deadline().limit(new DescribeConfigsOptions())).values().get(t.resource()));
    }

    /** Anything but Kafka's built-in default counts as set, the broker's own properties file included. */
    private static boolean isSet(org.apache.kafka.clients.admin.ConfigEntry entry) {
        return entry.source() != ConfigSource.DEFAULT_CONFIG;
    }

    /** What a reset on this broker removes: its own dynamic value. */
    private static boolean isOwnOverride(org.apache.kafka.clients.admin.ConfigEntry entry) {
        return entry.source() == ConfigSource.DYNAMIC_BROKER_CONFIG;
    }

    private static int parseId(String brokerId) {
        try {
            int id = Integer.parseInt(brokerId);
            if (id >= 0) {
                return id;
            }
        } catch (NumberFormatException e) {
            // not a broker id; answered below
        }
        throw notFound(brokerId);
    }

    private static NotFound notFound(String brokerId) {
        return new NotFound("Broker " + brokerId + " not found");
    }
}
