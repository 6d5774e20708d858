package app.orvek.agent.group;

import app.orvek.agent.http.ApiRoutes;
import app.orvek.agent.http.Requests;
import app.orvek.agent.topic.TopicController;
import io.javalin.http.HttpStatus;
import io.javalin.router.JavalinDefaultRoutingApi;

/** HTTP in and out for a cluster's consumer groups, and for the groups reading one topic. */
public final class GroupController implements ApiRoutes {
    public static final String GROUPS = API + "/clusters/{clusterId}/consumer-groups";
    public static final String GROUP = GROUPS + "/{groupId}";

    private final GroupQueries queries;
    private final TopicConsumers consumers;
    private final OffsetResets resets;
    private final GroupChanges changes;

    GroupController(GroupQueries queries, TopicConsumers consumers, OffsetResets resets, GroupChanges changes) {
        this.queries = queries;
        this.consumers = consumers;
        this.resets = resets;
        this.changes = changes;
    }

    @Override
    public void register(JavalinDefaultRoutingApi routes) {
        routes.get(GROUPS, ctx -> ctx.json(queries.list(Requests.cluster(ctx), Requests.textParam(ctx, "search"),
                Requests.textParam(ctx, "state"), Requests.page(ctx))));
        routes.get(GROUP, ctx -> ctx.json(queries.detail(Requests.cluster(ctx), Requests.group(ctx))));
        routes.delete(GROUP, ctx -> {
            changes.delete(Requests.cluster(ctx), Requests.group(ctx));
            ctx.status(HttpStatus.NO_CONTENT);
        });
        routes.post(GROUP + "/offsets/reset", ctx -> ctx.json(resets.reset(Requests.cluster(ctx), Requests.group(ctx),
                Requests.body(ctx, ResetRequest.class))));
        routes.delete(GROUP + "/offsets/{topic}", ctx -> {
            changes.deleteOffsets(Requests.cluster(ctx), Requests.group(ctx), Requests.topic(ctx));
            ctx.status(HttpStatus.NO_CONTENT);
        });
        routes.get(TopicController.TOPIC + "/consumer-groups", ctx -> ctx.json(consumers.list(Requests.cluster(ctx),
                Requests.topic(ctx), Requests.page(ctx))));
    }}
