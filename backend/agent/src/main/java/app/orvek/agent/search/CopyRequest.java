package app.orvek.agent.search;

/**
 * A server-side copy: the range ({@code latest}: each partition's newest records) and, with {@code q},
 * the search whose matches are copied; the target cluster (null: the same) and topic, how records
 * are written, and the most to copy (null: all).
 */
public record CopyRequest(
        String targetClusterId,
        String targetTopic,
        Boolean keepPartition,
        Boolean keepTimestamps,
        Long rate,
        Integer partition,
        Long fromOffset,
        Long from,
        Long to,
        Long latest,
        Long limit,
        String q,
        SearchScope in,
        SearchMode mode,
        String field,
        Boolean caseSensitive) {

    RangeSelection range() {
        return new RangeSelection(partition, fromOffset, from, to, latest);
    }

    /** The search whose matches are copied; null copies every record of the range. */
    SearchQuery query() {
        return q == null && mode == null ? null
                : new SearchQuery(q, in, mode, field, caseSensitive != null && caseSensitive);
    }

    ImportOptions options() {
        return new ImportOptions(keepPartition == null || keepPartition, keepTimestamps == null || keepTimestamps, rate);
    }
}
