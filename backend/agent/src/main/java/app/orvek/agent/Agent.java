package app.orvek.agent;

import app.orvek.agent.api.PageRequest;
import app.orvek.agent.broker.BrokerConfigs;
import app.orvek.agent.broker.BrokerController;
import app.orvek.agent.broker.BrokerQueries;
import app.orvek.agent.cluster.ClusterController;
import app.orvek.agent.cluster.ClusterInspector;
import app.orvek.agent.cluster.ClusterService;
import app.orvek.agent.group.GroupFeature;
import app.orvek.agent.http.ApiRoutes;
import app.orvek.agent.http.ApiServer;
import app.orvek.agent.http.Json;
import app.orvek.agent.kafka.AdminClients;
import app.orvek.agent.kafka.OauthUrlAllowList;
import app.orvek.agent.message.MessageFeature;
import app.orvek.agent.rates.RateFeature;
import app.orvek.agent.rates.RateSampling;
import app.orvek.agent.schema.SchemaController;
import app.orvek.agent.schema.SchemaRegistries;
import app.orvek.agent.schema.Subjects;
import app.orvek.agent.search.SearchFeature;
import app.orvek.agent.store.ClusterStore;
import app.orvek.agent.store.DataFolder;
import app.orvek.agent.store.Database;
import app.orvek.agent.store.KeyFile;
import app.orvek.agent.store.SecretCipher;
import app.orvek.agent.topic.TopicController;
import com.fasterxml.jackson.core.JsonProcessingException;
import java.io.IOException;
import java.util.List;
import java.util.concurrent.CompletableFuture;
import java.util.concurrent.CompletionException;
import org.slf4j.LoggerFactory;

/** The running agent: its store, Kafka clients and HTTP server, wired together. */
public final class Agent implements AutoCloseable {
    private final Database database;
    private final AdminClients admins;
    private final MessageFeature messages;
    private final RateFeature rates;
    private final SearchFeature search;
    private final ApiServer server;

    private Agent(Database database, AdminClients admins, MessageFeature messages, RateFeature rates, SearchFeature search,
            ApiServer server) {
        this.database = database;
        this.admins = admins;
        this.messages = messages;
        this.rates = rates;
        this.search = search;
        this.server = server;
    }

    public static Agent start(AgentSettings settings) throws Exception {
        return start(settings, RateSampling.DEFAULTS);
    }

    /** An agent whose rate sampler runs on other timings (tests use a short tick). */
    public static Agent start(AgentSettings settings, RateSampling sampling) throws Exception {
        DataFolder folder = DataFolder.open(settings.dataDir());
        // Opened, and the JSON mapper built, once the server listens: health needs neither, and started
        // earlier they would compete with the server's own start for the processor.
        Database database = Database.deferred(folder.database());
        // The features are made on a second thread while this one builds the server, whose routes wait for them.
        CompletableFuture<Features> wiring = CompletableFuture.supplyAsync(() -> Features.wire(settings, folder, database, sampling),
                task -> new Thread(task, "orvek-wiring").start());
        // Requests are held until the store is open and the registered OAuth endpoints are allowed.
        CompletableFuture<Void> ready = database.ready()
                .thenAcceptBoth(wiring, (open, features) -> features.clusters().publishOauthEndpoints());
        ApiServer server;
        try {
            server = new ApiServer(settings.port(), settings.allowedOrigins(), ready, () -> wiring.join().routes()).start();
        } catch (CompletionException e) {
            throw e.getCause() instanceof Exception cause ? cause : e;
        }
        database.open();
        Features features = wiring.join();
        // The app's first call lists the clusters: the JSON mapper, the store's query and the writers of its
        // answer are made ready beside the health probes, so that call finds them.
        ready.thenRunAsync(() -> warmClusterList(features.clusters()));
        Agent agent = new Agent(database, features.admins(), features.messages(), features.rates(), features.search(), server);
        try {
            ready.join();
        } catch (CompletionException e) {
            agent.close();
            throw new IllegalStateException("The registration store could not be opened: " + e.getCause().getMessage(), e.getCause());
        }
        return agent;
    }

    /** The store's users and every feature's endpoints. */
    private record Features(ClusterService clusters, AdminClients admins, MessageFeature messages, RateFeature rates,
                            SearchFeature search, List<ApiRoutes> routes) {

        static Features wire(AgentSettings settings, DataFolder folder, Database database, RateSampling sampling) {
            SecretCipher cipher;
            try {
                // Only a database that existed before can hold secrets; a new one need not be waited for.
                cipher = new SecretCipher(KeyFile.loadOrCreate(folder.keyFile(),
                        () -> !folder.newDatabase() && ClusterStore.holdsSecrets(database)));
            } catch (IOException e) {
                throw new CompletionException(e);
            }
            ClusterStore store = new ClusterStore(database, cipher);
            AdminClients admins = new AdminClients();
            OauthUrlAllowList oauthUrls = new OauthUrlAllowList();
            ClusterService clusters = new ClusterService(store, admins, oauthUrls);
            SchemaRegistries registries = new SchemaRegistries(admins);
            MessageFeature messages = new MessageFeature(store, admins, registries);
            RateFeature rates = new RateFeature(store, admins, sampling);
            SearchFeature search = new SearchFeature(store, admins, registries, settings.searchTimeLimit());
            // Each feature adds its endpoints here.
            List<ApiRoutes> routes = List.of(
                    new ClusterController(clusters, new ClusterInspector(store, admins, oauthUrls)),
                    TopicController.create(store, admins),
                    new BrokerController(new BrokerQueries(store, admins), new BrokerConfigs(store, admins)),
                    messages.routes(),
                    search.routes(),
                    GroupFeature.routes(store, admins),
                    rates.routes(),
                    new SchemaController(new Subjects(store, registries)));
            return new Features(clusters, admins, messages, rates, search, routes);
        }
    }

    private static void warmClusterList(ClusterService clusters) {
        try {
            Json.mapper().writeValueAsBytes(clusters.list(null, new PageRequest(0, PageRequest.MAX_SIZE)));
        } catch (JsonProcessingException | RuntimeException e) {
            // The call itself then does this work, and answers whatever went wrong.
            LoggerFactory.getLogger(Agent.class).debug("Could not prepare the cluster list: {}", e.getMessage());
        }
    }

    public int port() {
        return server.port();
    }

    @Override
    public void close() throws Exception {
        messages.endStreams();
        rates.close();
        search.close();
        server.stop();
        messages.close();
        admins.close();
        database.close();
    }
}
