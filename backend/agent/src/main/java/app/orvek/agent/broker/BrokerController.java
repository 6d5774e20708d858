package app.orvek.agent.broker;

import app.orvek.agent.api.ConfigUpdate;
import app.orvek.agent.http.ApiRoutes;
import app.orvek.agent.http.Requests;
import io.javalin.router.JavalinDefaultRoutingApi;

/** HTTP in and out for a cluster's brokers, their configuration and the cluster's health. */
public final class BrokerController implements ApiRoutes {
    private static final String CLUSTER = API + "/clusters/{clusterId}";
    private static final String BROKER_CONFIG = CLUSTER + "/brokers/{brokerId}/config";

    private final BrokerQueries queries;
    private final BrokerConfigs configs;

    public BrokerController(BrokerQueries queries, BrokerConfigs configs) {
        this.queries = queries;
        this.configs = configs;
    }

    @Override
    public void register(JavalinDefaultRoutingApi routes) {
        routes.get(CLUSTER + "/brokers", ctx -> ctx.json(queries.brokers(Requests.cluster(ctx))));
        routes.get(BROKER_CONFIG, ctx -> ctx.json(configs.get(Requests.cluster(ctx), Requests.broker(ctx))));
        routes.put(BROKER_CONFIG, ctx -> ctx.json(configs.update(Requests.cluster(ctx), Requests.broker(ctx),
                Requests.body(ctx, ConfigUpdate.class))));
        routes.get(CLUSTER + "/health", ctx -> ctx.json(queries.health(Requests.cluster(ctx))));
        routes.get(CLUSTER + "/health/partitions", ctx -> ctx.json(queries.partitions(Requests.cluster(ctx),
                PartitionProblem.parse(ctx.queryParam("kind")), Requests.page(ctx))));
    }}
