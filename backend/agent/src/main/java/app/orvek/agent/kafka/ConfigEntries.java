package app.orvek.agent.kafka;

import app.orvek.agent.api.ConfigEntry;
import java.util.Comparator;
import java.util.List;
import java.util.function.Predicate;
import org.apache.kafka.clients.admin.Config;

/** Kafka configuration entries as the agent answers them: sorted by name, sensitive values withheld. */
public final class ConfigEntries {
    private ConfigEntries() {
    }

    /** @param isOverride which entries count as overrides rather than defaults for this resource */
    public static List<ConfigEntry> of(Config config, Predicate<org.apache.kafka.clients.admin.ConfigEntry> isOverride) {
        return config.entries().stream()
                .map(e -> new ConfigEntry(
                        e.name(),
                        e.isSensitive() ? null : e.value(),
                        !isOverride.test(e),
                        e.isReadOnly(),
                        e.isSensitive()))
                .sorted(Comparator.comparing(ConfigEntry::name))
                .toList();
    }
}
