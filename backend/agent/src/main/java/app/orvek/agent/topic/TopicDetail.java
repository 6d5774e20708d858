package app.orvek.agent.topic;

import app.orvek.agent.api.ConfigEntry;
import java.util.List;

/** One topic in full: partitions with their offsets, and every configuration entry. */
public record TopicDetail(
        String name,
        boolean internal,
        int partitionCount,
        int replicationFactor,
        long totalMessages,
        List<PartitionInfo> partitions,
        List<ConfigEntry> configs) {

    /** A partition; {@code leader} is -1 while it has none. */
    public record PartitionInfo(
            int partition,
            int leader,
            long beginningOffset,
            long endOffset,
            long messageCount,
            List<Integer> replicas,
            List<Integer> inSyncReplicas) {
    }
}
