package app.orvek.agent.search;

import app.orvek.agent.http.ApiRoutes;
import app.orvek.agent.kafka.AdminClients;
import app.orvek.agent.schema.SchemaRegistries;
import app.orvek.agent.store.ClusterStore;
import java.time.Duration;

/**
 * Searching, exporting, importing and copying a topic's records, with the jobs they run: a changed
 * or deleted registration cancels the jobs that use the cluster.
 */
public final class SearchFeature implements AutoCloseable {
    private final BulkJobs jobs = new BulkJobs();
    private final ExportTickets tickets = new ExportTickets();
    private final SearchController controller;

    /** @param searchTimeLimit how long a search runs at most before it ends with TIMEOUT */
    public SearchFeature(ClusterStore store, AdminClients admins, SchemaRegistries registries, Duration searchTimeLimit) {
        ScanPlanner planner = new ScanPlanner(store, admins, registries);
        this.controller = new SearchController(new SearchService(planner, jobs, searchTimeLimit),
                new ExportService(planner, jobs),
                new ImportService(store, admins, jobs), new CopyService(store, admins, planner, jobs), tickets);
        admins.onEvict(jobs::endCluster);
    }

    public ApiRoutes routes() {
        return controller;
    }

    /** Cancels every running job; call before the server stops so that it need not wait for them. */
    @Override
    public void close() {
        tickets.close();
        jobs.close();
    }
}
