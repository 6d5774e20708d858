package app.orvek.agent.topic;

import app.orvek.agent.error.AgentException;
import app.orvek.agent.error.BadRequest;
import app.orvek.agent.error.ClusterUnreachable;
import app.orvek.agent.error.NotFound;
import app.orvek.agent.kafka.AdminClients;
import app.orvek.agent.kafka.Deadline;
import app.orvek.agent.store.ClusterStore;
import app.orvek.agent.store.Registration;
import app.orvek.agent.topic.TopicRequests.CreateTopicRequest;
import app.orvek.agent.topic.TopicRequests.TopicConfigResult;
import app.orvek.agent.topic.TopicRequests.TopicConfigUpdate;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.Set;
import java.util.function.Supplier;
import org.apache.kafka.clients.admin.Admin;
import org.apache.kafka.clients.admin.AlterConfigOp;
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
    /** Per topic created or grown here: each partition costs file handles and memory on every broker. */
    private static final int MAX_PARTITIONS = 10_000;
    /** Far above any real cluster's needs; the broker also refuses more replicas than it has brokers. */
    private static final int MAX_REPLICATION_FACTOR = 32;

    private final ClusterStore store;
    private final AdminClients admins;

    public TopicChanges(ClusterStore store, AdminClients admins) {
        this.store = store;
        this.admins = admins;
    }

    /** The cluster's client and a fresh deadline for one request's work. */
    private record Session(Admin admin, Deadline deadline) {
    }

    private Session session(String clusterId) {
        Registration registration = store.get(clusterId);
        Deadline deadline = Deadline.forCluster(registration.bootstrapServers());
        return new Session(admins.admin(registration, deadline), deadline);
    }

    public TopicSummary create(String clusterId, CreateTopicRequest request) {
        String name = TopicNames.requireLegal(request.name(), "name");
        int partitions = between(request.partitions(), "partitions", MAX_PARTITIONS);
        int replication = between(request.replicationFactor(), "replicationFactor", MAX_REPLICATION_FACTOR);
        Map<String, String> configs = configs(request.configs(), "configs");
        Session s = session(clusterId);
        createTopic(s, new NewTopic(name, partitions, (short) replication).configs(configs));
        return new TopicSummary(name, false, partitions, replication);
    }

    public void delete(String clusterId, String name) {
        Session s = session(clusterId);
        deleteTopic(s, name);
    }

    /** Writes overrides and removes others in one incremental change; Kafka's reason for a bad key is a 400. */
    public TopicConfigResult updateConfig(String clusterId, String name, TopicConfigUpdate update) {
        Map<String, String> set = configs(update.set(), "set");
        List<String> reset = update.reset() == null ? List.of() : update.reset();
        for (String key : reset) {
            if (key == null || key.isBlank()) {
                throw new BadRequest("reset must list configuration names");
            }
            if (set.containsKey(key)) {
                throw new BadRequest(key + " cannot be both set and reset");
            }
        }
        if (!TopicNames.isLegal(name)) {
            throw TopicNames.notFound(name);
        }
        List<AlterConfigOp> ops = new ArrayList<>();
        set.forEach((key, value) -> ops.add(new AlterConfigOp(new ConfigEntry(key, value), AlterConfigOp.OpType.SET)));
        reset.forEach(key -> ops.add(new AlterConfigOp(new ConfigEntry(key, null), AlterConfigOp.OpType.DELETE)));
        Session s = session(clusterId);
        if (ops.isEmpty()) {
            TopicLookup.describe(s.admin(), name, s.deadline());
        } else {
            ConfigResource resource = new ConfigResource(ConfigResource.Type.TOPIC, name);
            requireKnown(s, resource, reset);
            onTopic(name, () -> s.deadline().await(s.admin()
                    .incrementalAlterConfigs(Map.of(resource, ops), s.deadline().limit(new AlterConfigsOptions())).all()));
            Settling.await(s.deadline(), () -> configShows(s, resource, set, reset));
        }
        return new TopicConfigResult(name, set, List.copyOf(reset));
    }

    /**
     * Kafka refuses an unknown key it is asked to set, but silently ignores one it is asked to
     * reset; both are the same mistake to the user, so both are refused.
     */
    private static void requireKnown(Session s, ConfigResource resource, List<String> reset) {
        if (reset.isEmpty()) {
            return;
        }
        Config config = describeConfig(s, resource);
        for (String key : reset) {
            if (config.get(key) == null) {
                throw new BadRequest("Unknown topic config name: " + key);
            }
        }
    }

    /** Raises the partition count to the given total; never lowers it. */
    public TopicSummary addPartitions(String clusterId, String name, Integer totalCount) {
        int total = between(totalCount, "totalCount", MAX_PARTITIONS);
        Session s = session(clusterId);
        TopicDescription topic = TopicLookup.describe(s.admin(), name, s.deadline());
        int current = topic.partitions().size();
        if (total <= current) {
            throw new BadRequest("Topic " + name + " has " + current + " partitions; totalCount must be greater than that");
        }
        onTopic(name, () -> s.deadline().await(s.admin().createPartitions(
                Map.of(name, NewPartitions.increaseTo(total)), s.deadline().limit(new CreatePartitionsOptions())).all()));
        Settling.await(s.deadline(), () -> TopicLookup.describe(s.admin(), name, s.deadline()).partitions().size() >= total);
        return new TopicSummary(name, topic.isInternal(), total, TopicLookup.replicationFactor(topic));
    }

    /** A new topic with the same partitions, replication factor and overrides; no messages are copied. */
    public TopicSummary cloneTopic(String clusterId, String name, String newName) {
        TopicNames.requireLegal(newName, "newName");
        Session s = session(clusterId);
        return copy(s, name, newName);
    }

    /** Copies the topic under the new name, then deletes the original; nothing is deleted if the copy fails. */
    public TopicSummary rename(String clusterId, String name, String newName) {
        TopicNames.requireLegal(newName, "newName");
        if (newName.equals(name)) {
            throw new BadRequest("newName must differ from the current name");
        }
        Session s = session(clusterId);
        TopicSummary renamed = copy(s, name, newName);
        try {
            deleteTopic(s, name);
        } catch (AgentException e) {
            throw new ClusterUnreachable("Topic " + newName + " was created, but deleting " + name
                    + " failed: " + e.getMessage() + ". Both topics exist now.", e);
        }
        return renamed;
    }

    private TopicSummary copy(Session s, String name, String newName) {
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

    private static void createTopic(Session s, NewTopic topic) {
        s.deadline().await(s.admin().createTopics(List.of(topic), s.deadline().limit(new CreateTopicsOptions())).all());
        Settling.await(s.deadline(), () -> listed(s, topic.name()));
    }

    /** True once the broker describes the topic with the values set and the reset keys back on defaults. */
    private static boolean configShows(Session s, ConfigResource resource, Map<String, String> set, List<String> reset) {
        Config config = describeConfig(s, resource);
        boolean setShown = set.entrySet().stream().allMatch(e -> {
            ConfigEntry entry = config.get(e.getKey());
            return entry != null && (entry.isSensitive() || e.getValue().equals(entry.value()));
        });
        boolean resetShown = reset.stream().allMatch(key -> {
            ConfigEntry entry = config.get(key);
            return entry == null || !TopicQueries.isOverride(entry);
        });
        return setShown && resetShown;
    }

    private static Config describeConfig(Session s, ConfigResource topic) {
        return onTopic(topic.name(), () -> s.deadline().await(s.admin()
                .describeConfigs(List.of(topic), s.deadline().limit(new DescribeConfigsOptions())).values().get(topic)));
    }

    private static boolean listed(Session s, String name) {
        Set<String> names = s.deadline().await(s.admin().listTopics(
                s.deadline().limit(new ListTopicsOptions().listInternal(true))).names());
        return names.contains(name);
    }

    private static void deleteTopic(Session s, String name) {
        if (!TopicNames.isLegal(name)) {
            throw TopicNames.notFound(name);
        }
        onTopic(name, () -> s.deadline().await(s.admin()
                .deleteTopics(List.of(name), s.deadline().limit(new DeleteTopicsOptions())).all()));
        Settling.await(s.deadline(), () -> !listed(s, name));
    }

    /** Runs a call on a named topic; Kafka's "unknown topic" becomes a 404 naming it. */
    private static <T> T onTopic(String name, Supplier<T> call) {
        try {
            return call.get();
        } catch (NotFound e) {
            throw TopicNames.notFound(name);
        }
    }

    private static int between(Integer value, String field, int max) {
        if (value == null) {
            throw new BadRequest(field + " is required");
        }
        if (value < 1 || value > max) {
            throw new BadRequest(field + " must be between 1 and " + max);
        }
        return value;
    }

    private static Map<String, String> configs(Map<String, String> given, String field) {
        if (given == null) {
            return Map.of();
        }
        for (Map.Entry<String, String> entry : given.entrySet()) {
            if (entry.getKey() == null || entry.getKey().isBlank()) {
                throw new BadRequest(field + " holds an empty configuration name");
            }
            if (entry.getValue() == null) {
                throw new BadRequest(field + "." + entry.getKey() + " must be a text value");
            }
        }
        return Map.copyOf(given);
    }
}
