package app.orvek.agent.search;

import app.orvek.agent.api.StreamJob;
import app.orvek.agent.error.BadRequest;
import app.orvek.agent.message.MessageRecord;
import java.time.Duration;
import java.util.Set;

/**
 * Searches a topic's records on the agent: the whole range (or the one partition an exact key maps
 * to) is read, each match is sent as it is found, and the search ends by itself after its time limit
 * (five minutes unless the agent's settings say otherwise).
 */
final class SearchService {
    static final int DEFAULT_MAX_MATCHES = 500;
    static final int MAX_MATCHES = 10_000;

    private final ScanPlanner planner;
    private final BulkJobs jobs;
    private final Duration timeLimit;

    SearchService(ScanPlanner planner, BulkJobs jobs, Duration timeLimit) {
        this.planner = planner;
        this.jobs = jobs;
        this.timeLimit = timeLimit;
    }

    /** Checks the query and fixes the range now, so that bad input and missing topics are answered before the stream opens. */
    StreamJob prepare(String clusterId, String topic, SearchQuery query, RangeSelection range, int maxMatches) {
        if (maxMatches < 1 || maxMatches > MAX_MATCHES) {
            throw new BadRequest("maxMatches must be from 1 to " + MAX_MATCHES);
        }
        if (range.lastPerPartition() != null) {
            throw new BadRequest("a search starts at fromOffset or at the time from, not at the latest records");
        }
        RecordMatcher checked = RecordMatcher.of(query);
        ScanPlan plan = planner.plan(clusterId, topic, range, query);
        RecordMatcher matcher = checked.decoding(plan.decoder());
        BulkJobs.Slot slot = jobs.acquire("search");
        return new StreamedScan(
                sink -> new Scan(plan, matcher, maxMatches,
                        record -> sink.send("match", MessageRecord.of(record, plan.decoder())), slot.name),
                Set.of(clusterId), timeLimit, SearchService::done, slot, topic);
    }

    private static ScanDone done(Scan scan) {
        ScanProgress figures = scan.progress();
        return new ScanDone(scan.reason(), figures.scanned(), figures.total(), figures.matched(), figures.elapsedMs(),
                scan.error(), null, null);
    }
}
