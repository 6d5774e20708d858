package app.orvek.agent.rates;

import app.orvek.agent.group.GroupController;
import app.orvek.agent.http.ApiRoutes;
import app.orvek.agent.http.Requests;
import app.orvek.agent.topic.TopicController;
import io.javalin.router.JavalinDefaultRoutingApi;

/** HTTP in and out for a topic's produce rate and a group's lag trend. */
final class RateController implements ApiRoutes {
    private final RateQueries queries;

    RateController(RateQueries queries) {
        this.queries = queries;
    }

    @Override
    public void register(JavalinDefaultRoutingApi routes) {
        routes.get(TopicController.TOPIC + "/rates", ctx -> ctx.json(queries.topicRates(Requests.cluster(ctx),
                Requests.topic(ctx), Requests.longParam(ctx, "since"))));
        routes.get(GroupController.GROUP + "/trend", ctx -> ctx.json(queries.groupTrend(Requests.cluster(ctx),
                Requests.group(ctx), Requests.longParam(ctx, "since"))));
    }
}
