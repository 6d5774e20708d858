package app.orvek.agent.topic;

import app.orvek.agent.api.ConfigUpdate;
import app.orvek.agent.error.AgentException;
import app.orvek.agent.error.BadRequest;
import app.orvek.agent.error.ClusterUnreachable;
import app.orvek.agent.error.NotFound;
import app.orvek.agent.kafka.AdminClients;
import app.orvek.agent.kafka.ClusterSession;
import app.orvek.agent.kafka.ConfigEntries;
import app.orvek.agent.kafka.Settling;
import app.orvek.agent.store.ClusterStore;
import app.orvek.agent.topic.TopicRequests.CreateTopicRequest;
import app.orvek.agent.topic.TopicRequests.TopicConfigResult;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.Set;
import java.util.function.Supplier;
import org.apache.kafka.clients.admin.AlterConfigsOptions;
import org.apache.kafka.clients.admin.Config;
import org.apache.kafka.clients.admin.ConfigEntry;
import org.apache.kafka.clients.admin.CreatePartitionsOptions;
import org.apache.kafka.clients.admin.CreateTopicsOptions;
import org.apache.kafka.clients.admin.DeleteTopicsOptions;
import org.apache.kafka.clients.admin.DescribeConfigsOptions;
import org.apache.kafka.clients.admin.ListTopicsOptions;
import org.apache.kafka.clients.admin.NewPartitions;
import org.apache.kafka.clients.admin.NewTopic;
import org.apache.kafka.clients.admin.TopicDescription;
import org.apache.kafka.common.config.ConfigResource;

/** Changing topics: create, delete, reconfigure, add partitions, clone and rename. */
public final class TopicChanges {

    private final ClusterStore store;
    private final AdminClients admins;
    private final TopicListings listings;

    TopicChanges(ClusterStore store, AdminClients admins, TopicListings listings) {
        this.store = store;
        this.admins = admins;
        this.listings = listings;
    }

    private ClusterSession session(String clusterId) {
        return ClusterSession.open(store, admins, clusterId);
    }

    public TopicSummary create(String clusterId, CreateTopicRequest request) {
        ClusterSession s = session(clusterId);
        createTopic(s, new NewTopic(request.name(), request.partitions(), request.replicationFactor().shortValue())
                .configs(request.configs()));
        return new TopicSummary(request.name(), false, request.partitions(), request.replicationFactor());
    }

    public void delete(String clusterId, String name) {
        ClusterSession s = session(clusterId);
        deleteTopic(s, name);
    }

    /** Writes overrides and removes others in one incremental change; Kafka's reason for a bad key is a 400. */
    public TopicConfigResult updateConfig(String clusterId, String name, ConfigUpdate update) {
        if (!TopicNames.isLegal(name)) {
            throw TopicNames.notFound(name);
        }
        ClusterSession s = session(clusterId);
        if (update.isEmpty()) {
            TopicLookup.describe(s.admin(), name, s.deadline());
        } else {
            ConfigResource resource = new ConfigResource(ConfigResource.Type.TOPIC, name);
            if (!update.reset().isEmpty()) {
                ConfigEntries.requireKnown(describeConfig(s, resource), update.reset(), "topic");
            }
            onTopic(name, () -> s.deadline().await(s.admin().incrementalAlterConfigs(
                    Map.of(resource, ConfigEntries.operations(update)), s.deadline().limit(new AlterConfigsOptions())).all()));
            Settling.await(s.deadline(), () -> ConfigEntries.shows(describeConfig(s, resource), update, TopicQueries::isOverride));
        }
        return new TopicConfigResult(name, update.set(), update.reset());
    }

    /** Raises the partition count to the given total; never lowers it. */
    public TopicSummary addPartitions(String clusterId, String name, int total) {
        ClusterSession s = session(clusterId);
        TopicDescription topic = TopicLookup.describe(s.admin(), name, s.deadline());
        int current = topic.partitions().size();
        if (total <= current) {
            throw new BadRequest("Topic " + name + " has " + current + " partitions; totalCount must be greater than that");
        }
        onTopic(name, () -> s.deadline().await(s.admin().createPartitions(
                Map.of(name, NewPartitions.increaseTo(total)), s.deadline().limit(new CreatePartitionsOptions())).all()));
        Settling.await(s.deadline(), () -> TopicLookup.describe(s.admin(), name, s.deadline()).partitions().size() >= total);
        listings.forget(clusterId);
        return new TopicSummary(name, topic.isInternal(), total, TopicLookup.replicationFactor(topic));
    }

    /** A new topic with the same partitions, replication factor and overrides; no messages are copied. */
    public TopicSummary cloneTopic(String clusterId, String name, String newName) {
        ClusterSession s = session(clusterId);
        return copy(s, name, newName);
    }

    /** Copies the topic under the new name, then deletes the original; nothing is deleted if the copy fails. */
    public TopicSummary rename(String clusterId, String name, String newName) {
        if (newName.equals(name)) {
            throw new BadRequest("newName must differ from the current name");
        }
        ClusterSession s = session(clusterId);
        TopicSummary renamed = copy(s, name, newName);
        try {
            deleteTopic(s, name);
        } catch (AgentException e) {
            throw new ClusterUnreachable("Topic " + newName + " was created, but deleting " + name
                    + " failed: " + e.getMessage() + ". Both topics exist now.", e);
        }
        return renamed;
    }

    private TopicSummary copy(ClusterSession s, String name, String newName) {
        TopicDescription source = TopicLookup.describe(s.admin(), name, s.deadline());
        Config config = describeConfig(s, new ConfigResource(ConfigResource.Type.TOPIC, name));
        Map<String, String> overrides = new LinkedHashMap<>();
        for (ConfigEntry entry : config.entries()) {
            if (TopicQueries.isOverride(entry) && entry.value() != null) {
                overrides.put(entry.name(), entry.value());
            }
        }
        int partitions = source.partitions().size();
        int replication = TopicLookup.replicationFactor(source);
        createTopic(s, new NewTopic(newName, partitions, (short) replication).configs(overrides));
        return new TopicSummary(newName, false, partitions, replication);
    }

    private void createTopic(ClusterSession s, NewTopic topic) {
        s.deadline().await(s.admin().createTopics(List.of(topic), s.deadline().limit(new CreateTopicsOptions())).all());
        Settling.await(s.deadline(), () -> listed(s, topic.name()));
        listings.forget(s.registration().id());
    }

    private static Config describeConfig(ClusterSession s, ConfigResource topic) {
        return onTopic(topic.name(), () -> s.deadline().await(s.admin()
                .describeConfigs(List.of(topic), s.deadline().limit(new DescribeConfigsOptions())).values().get(topic)));
    }

    private static boolean listed(ClusterSession s, String name) {
        Set<String> names = s.deadline().await(s.admin().listTopics(
                s.deadline().limit(new ListTopicsOptions().listInternal(true))).names());
        return names.contains(name);
    }

    private void deleteTopic(ClusterSession s, String name) {
        if (!TopicNames.isLegal(name)) {
            throw TopicNames.notFound(name);
        }
        onTopic(name, () -> s.deadline().await(s.admin()
                .deleteTopics(List.of(name), s.deadline().limit(new DeleteTopicsOptions())).all()));
        Settling.await(s.deadline(), () -> !listed(s, name));
        listings.forget(s.registration().id());
    }

    /** Runs a call on a named topic; Kafka's "unknown topic" becomes a 404 naming it. */
    private static <T> T onTopic(String name, Supplier<T> call) {
        try {
            return call.get();
        } catch (NotFound e) {
            throw TopicNames.notFound(name);
        }
    }
}
