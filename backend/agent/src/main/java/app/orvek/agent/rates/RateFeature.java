package app.orvek.agent.rates;

import app.orvek.agent.http.ApiRoutes;
import app.orvek.agent.kafka.AdminClients;
import app.orvek.agent.store.ClusterStore;

/** Produce rates and lag trends, with the sampler thread that keeps them; close it with the agent. */
public final class RateFeature implements AutoCloseable {
    private final Sampler sampler;
    private final RateController controller;

    public RateFeature(ClusterStore store, AdminClients admins, RateSampling sampling) {
        Watchlist watchlist = new Watchlist(sampling.maxSeries(), sampling.idleAfter().toNanos());
        this.sampler = new Sampler(store, admins, sampling, watchlist);
        this.controller = new RateController(new RateQueries(store, sampling, watchlist, sampler));
    }

    public ApiRoutes routes() {
        return controller;
    }

    @Override
    public void close() {
        sampler.close();
    }
}
