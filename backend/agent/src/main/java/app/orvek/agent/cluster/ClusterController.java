package app.orvek.agent.cluster;

import app.orvek.agent.http.ApiRoutes;
import app.orvek.agent.http.Requests;
import io.javalin.http.Context;
import io.javalin.http.HttpStatus;
import io.javalin.router.JavalinDefaultRoutingApi;

/** HTTP in and out for cluster registrations, connection tests and the overview. */
public final class ClusterController implements ApiRoutes {
    private static final String CLUSTERS = API + "/clusters";
    private static final String CLUSTER = CLUSTERS + "/{clusterId}";

    private final ClusterService clusters;
    private final ClusterInspector inspector;
    public ClusterController(ClusterService clusters, ClusterInspector inspector) {
        this.clusters = clusters;
        this.inspector = inspector;
    }

    @Override
    public void register(JavalinDefaultRoutingApi routes) {
        routes.get(CLUSTERS, ctx -> ctx.json(clusters.list(Requests.textParam(ctx, "search"), Requests.page(ctx))));
        routes.post(CLUSTERS, ctx -> ctx.status(HttpStatus.CREATED).json(clusters.create(body(ctx))));
        // Registered before the {clusterId} routes so that "test-connection" is never read as an id.
        routes.post(CLUSTERS + "/test-connection", ctx -> ctx.json(inspector.testUnsaved(body(ctx))));
        routes.get(CLUSTER, ctx -> ctx.json(clusters.get(Requests.cluster(ctx))));
        routes.put(CLUSTER, ctx -> ctx.json(clusters.update(Requests.cluster(ctx), body(ctx))));
        routes.delete(CLUSTER, ctx -> {
            clusters.delete(Requests.cluster(ctx));
            ctx.status(HttpStatus.NO_CONTENT);
        });
        routes.get(CLUSTER + "/overview", ctx -> ctx.json(inspector.overview(Requests.cluster(ctx))));
        routes.post(CLUSTER + "/test-connection", ctx -> ctx.json(inspector.testSaved(Requests.cluster(ctx))));
    }

    private static ClusterRequest body(Context ctx) {
        return Requests.body(ctx, ClusterRequest.class);
    }}
