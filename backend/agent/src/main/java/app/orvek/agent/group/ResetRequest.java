package app.orvek.agent.group;

import java.util.List;

/**
 * Body of an offset reset. {@code topics} null means every topic the group has offsets on,
 * {@code partitions} null every partition; {@code dryRun} null counts as true, so that nothing
 * changes unless the caller says so.
 */
public record ResetRequest(
        List<String> topics,
        List<Integer> partitions,
        ResetStrategy to,
        Long timestamp,
        Long offset,
        Long shift,
        Boolean dryRun) {
}
