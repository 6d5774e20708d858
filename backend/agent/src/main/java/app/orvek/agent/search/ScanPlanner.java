package app.orvek.agent.search;

import app.orvek.agent.kafka.AdminClients;
import app.orvek.agent.kafka.ClusterSession;
import app.orvek.agent.kafka.Deadline;
import app.orvek.agent.message.TopicPartitions;
import app.orvek.agent.store.ClusterStore;
import app.orvek.agent.schema.SchemaRegistries;
import app.orvek.agent.topic.TopicLookup;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import org.apache.kafka.clients.admin.Admin;
import org.apache.kafka.clients.admin.ListOffsetsOptions;
import org.apache.kafka.clients.admin.ListOffsetsResult.ListOffsetsResultInfo;
import org.apache.kafka.clients.admin.OffsetSpec;
import org.apache.kafka.clients.admin.TopicDescription;
import org.apache.kafka.common.TopicPartition;
import org.apache.kafka.common.utils.Utils;

/**
 * Fixes a scan's ranges before it starts, through the cluster's admin client: a missing cluster,
 * topic or partition is answered as an ordinary 404 before any stream opens.
 */
final class ScanPlanner {
    private final ClusterStore store;
    private final AdminClients admins;
    private final SchemaRegistries registries;

    ScanPlanner(ClusterStore store, AdminClients admins, SchemaRegistries registries) {
        this.store = store;
        this.admins = admins;
        this.registries = registries;
    }

    /** @param query null for a scan of every record (export, copy of a range) */
    ScanPlan plan(String clusterId, String topic, RangeSelection range, SearchQuery query) {
        ClusterSession s = ClusterSession.open(store, admins, clusterId);
        TopicDescription description = TopicLookup.describe(s.admin(), topic, s.deadline());
        Integer keyPartition = null;
        Integer partition = range.partition();
        if (query != null && query.mode() == SearchMode.EXACT_KEY && partition == null) {
            keyPartition = defaultPartition(query.q(), description.partitions().size());
            partition = keyPartition;
        }
        List<TopicPartition> partitions = TopicPartitions.chosen(description, partition);

        Map<TopicPartition, Long> earliest = offsets(s.admin(), partitions, OffsetSpec.earliest(), s.deadline());
        Map<TopicPartition, Long> latest = offsets(s.admin(), partitions, OffsetSpec.latest(), s.deadline());
        Map<TopicPartition, Long> fromTime = range.from() == null ? Map.of()
                : offsets(s.admin(), partitions, OffsetSpec.forTimestamp(range.from()), s.deadline());
        // The first offset after the window; records of the window can sit before it only.
        Map<TopicPartition, Long> afterTime = range.to() == null ? Map.of()
                : offsets(s.admin(), partitions, OffsetSpec.forTimestamp(range.to() + 1), s.deadline());

        List<PartitionRange> ranges = new ArrayList<>();
        for (TopicPartition p : partitions) {
            long first = earliest.get(p);
            long end = latest.get(p);
            long start = first;
            if (range.fromOffset() != null) {
                start = Math.max(first, Math.min(range.fromOffset(), end));
            } else if (range.from() != null) {
                start = orEnd(fromTime.get(p), end);
            } else if (range.lastPerPartition() != null) {
                start = Math.max(first, end - range.lastPerPartition());
            }
            if (range.to() != null) {
                end = orEnd(afterTime.get(p), end);
            }
            ranges.add(new PartitionRange(p.partition(), start, Math.max(start, end)));
        }
        return new ScanPlan(s.registration(), topic, ranges, range.from(), range.to(), keyPartition,
                registries.decoder(s.registration()));
    }

    /** Where the default partitioner writes a record with this text as its key: murmur2 of the key's bytes. */
    static int defaultPartition(String key, int partitions) {
        return Utils.toPositive(Utils.murmur2(key.getBytes(StandardCharsets.UTF_8))) % partitions;
    }

    /** No offset found for a time (every record is older) means nothing to read there. */
    private static long orEnd(Long offset, long end) {
        return offset == null || offset < 0 ? end : Math.min(offset, end);
    }

    private static Map<TopicPartition, Long> offsets(Admin admin, List<TopicPartition> partitions, OffsetSpec spec,
                                                     Deadline deadline) {
        Map<TopicPartition, OffsetSpec> asked = new HashMap<>();
        partitions.forEach(p -> asked.put(p, spec));
        Map<TopicPartition, ListOffsetsResultInfo> found =
                deadline.await(admin.listOffsets(asked, deadline.limit(new ListOffsetsOptions())).all());
        Map<TopicPartition, Long> offsets = new HashMap<>();
        found.forEach((p, info) -> offsets.put(p, info.offset()));
        return offsets;
    }
}
