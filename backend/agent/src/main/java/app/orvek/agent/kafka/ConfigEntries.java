package app.orvek.agent.kafka;

import app.orvek.agent.api.ConfigEntry;
import app.orvek.agent.api.ConfigUpdate;
import app.orvek.agent.error.BadRequest;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.List;
import java.util.function.Predicate;
import org.apache.kafka.clients.admin.AlterConfigOp;
import org.apache.kafka.clients.admin.Config;
import org.apache.kafka.clients.admin.ConfigEntry.ConfigSource;

/** Kafka configuration entries as the agent answers and changes them: sorted by name, sensitive values withheld. */
public final class ConfigEntries {
    private ConfigEntries() {
    }

    /** @param isOverride which entries count as overrides rather than defaults for this resource */
    public static List<ConfigEntry> of(Config config, Predicate<org.apache.kafka.clients.admin.ConfigEntry> isOverride) {
        return config.entries().stream()
                .map(e -> new ConfigEntry(
                        e.name(),
                        e.isSensitive() ? null : e.value(),
                        sourceName(e.source()),
                        !isOverride.test(e),
                        e.isReadOnly(),
                        e.isSensitive()))
                .sorted(Comparator.comparing(ConfigEntry::name))
                .toList();
    }

    /** Kafka's source without its "_CONFIG" suffix: DEFAULT, STATIC_BROKER, DYNAMIC_BROKER, DYNAMIC_TOPIC … */
    static String sourceName(ConfigSource source) {
        return source == null ? ConfigSource.UNKNOWN.name() : source.name().replaceFirst("_CONFIG$", "");
    }

    /** The change as one incremental alteration: SET for each value, DELETE for each reset key. */
    public static List<AlterConfigOp> operations(ConfigUpdate update) {
        List<AlterConfigOp> ops = new ArrayList<>();
        update.set().forEach((key, value) -> ops.add(new AlterConfigOp(
                new org.apache.kafka.clients.admin.ConfigEntry(key, value), AlterConfigOp.OpType.SET)));
        update.reset().forEach(key -> ops.add(new AlterConfigOp(
                new org.apache.kafka.clients.admin.ConfigEntry(key, null), AlterConfigOp.OpType.DELETE)));
        return ops;
    }

    /**
     * Kafka refuses an unknown key it is asked to set, but silently ignores one it is asked to
     * reset; both are the same mistake to the user, so both are refused.
     */
    public static void requireKnown(Config config, List<String> reset, String kind) {
        for (String key : reset) {
            if (config.get(key) == null) {
                throw new BadRequest("Unknown " + kind + " config name: " + key);
            }
        }
    }

    /** True once the configuration shows the values set and the reset keys no longer overridden. */
    public static boolean shows(Config config, ConfigUpdate update, Predicate<org.apache.kafka.clients.admin.ConfigEntry> isOverride) {
        boolean setShown = update.set().entrySet().stream().allMatch(e -> {
            org.apache.kafka.clients.admin.ConfigEntry entry = config.get(e.getKey());
            return entry != null && (entry.isSensitive() || e.getValue().equals(entry.value()));
        });
        boolean resetShown = update.reset().stream().allMatch(key -> {
            org.apache.kafka.clients.admin.ConfigEntry entry = config.get(key);
            return entry == null || !isOverride.test(entry);
        });
        return setShown && resetShown;
    }
}
