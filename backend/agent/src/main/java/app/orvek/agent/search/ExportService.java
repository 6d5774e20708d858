package app.orvek.agent.search;

import app.orvek.agent.error.BadRequest;

/** Exports a range of a topic, or a search's matches, as JSON Lines in constant memory. */
final class ExportService {
    private final ScanPlanner planner;
    private final BulkJobs jobs;

    ExportService(ScanPlanner planner, BulkJobs jobs) {
        this.planner = planner;
        this.jobs = jobs;
    }

    /**
     * @param query null to export every record of the range
     * @param limit the most records to write; null for all of the range
     */
    PreparedExport prepare(String clusterId, String topic, RangeSelection range, SearchQuery query, Long limit) {
        if (limit != null && limit < 1) {
            throw new BadRequest("limit must be 1 or more");
        }
        RecordMatcher checked = query == null ? null : RecordMatcher.of(query);
        ScanPlan plan = planner.plan(clusterId, topic, range, query);
        RecordMatcher matcher = checked == null ? null : checked.decoding(plan.decoder());
        BulkJobs.Slot slot = jobs.acquire("export");
        String name = topic + (range.partition() == null ? "" : "-p" + range.partition()) + (query == null ? "" : "-search");
        return new PreparedExport(plan, matcher == null ? record -> true : matcher,
                limit == null ? Long.MAX_VALUE : limit, slot, name + ".ndjson");
    }
}
