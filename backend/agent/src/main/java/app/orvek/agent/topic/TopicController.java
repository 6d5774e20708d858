package app.orvek.agent.topic;

import app.orvek.agent.api.ConfigUpdate;
import app.orvek.agent.http.ApiRoutes;
import app.orvek.agent.http.Requests;
import app.orvek.agent.kafka.AdminClients;
import app.orvek.agent.store.ClusterStore;
import app.orvek.agent.topic.TopicRequests.CreateTopicRequest;
import app.orvek.agent.topic.TopicRequests.NewNameRequest;
import app.orvek.agent.topic.TopicRequests.PartitionsRequest;
import io.javalin.http.Context;
import io.javalin.http.HttpStatus;
import io.javalin.router.JavalinDefaultRoutingApi;

/** HTTP in and out for a cluster's topics. */
public final class TopicController implements ApiRoutes {
    public static final String TOPICS = API + "/clusters/{clusterId}/topics";
    public static final String TOPIC = TOPICS + "/{topic}";

    private final TopicQueries queries;
    private final TopicChanges changes;
    private TopicController(TopicQueries queries, TopicChanges changes) {
        this.queries = queries;
        this.changes = changes;
    }

    /** The topic endpoints, sharing the topic names kept per cluster. */
    public static TopicController create(ClusterStore store, AdminClients admins) {
        TopicListings listings = new TopicListings(admins);
        return new TopicController(new TopicQueries(store, admins, listings), new TopicChanges(store, admins, listings));
    }

    @Override
    public void register(JavalinDefaultRoutingApi routes) {
        routes.get(TOPICS, ctx -> ctx.json(queries.list(Requests.cluster(ctx), Requests.textParam(ctx, "search"),
                Requests.boolParam(ctx, "includeInternal", false), Requests.boolParam(ctx, "fresh", false), Requests.page(ctx))));
        routes.post(TOPICS, ctx -> ctx.status(HttpStatus.CREATED)
                .json(changes.create(Requests.cluster(ctx), Requests.body(ctx, CreateTopicRequest.class))));
        routes.get(TOPIC, ctx -> ctx.json(queries.detail(Requests.cluster(ctx), Requests.topic(ctx))));
        routes.delete(TOPIC, ctx -> {
            changes.delete(Requests.cluster(ctx), Requests.topic(ctx));
            ctx.status(HttpStatus.NO_CONTENT);
        });
        routes.put(TOPIC + "/config", ctx -> ctx.json(changes.updateConfig(Requests.cluster(ctx), Requests.topic(ctx),
                Requests.body(ctx, ConfigUpdate.class))));
        routes.post(TOPIC + "/partitions", ctx -> ctx.json(changes.addPartitions(Requests.cluster(ctx), Requests.topic(ctx),
                Requests.body(ctx, PartitionsRequest.class).totalCount())));
        routes.post(TOPIC + "/clone", ctx -> ctx.status(HttpStatus.CREATED).json(changes.cloneTopic(Requests.cluster(ctx), Requests.topic(ctx),
                Requests.body(ctx, NewNameRequest.class).newName())));
        routes.post(TOPIC + "/rename", ctx -> ctx.json(changes.rename(Requests.cluster(ctx), Requests.topic(ctx),
                Requests.body(ctx, NewNameRequest.class).newName())));
    }
}
