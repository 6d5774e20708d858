package app.orvek.agent;

import app.orvek.agent.cluster.ClusterController;
import app.orvek.agent.cluster.ClusterInspector;
import app.orvek.agent.cluster.ClusterService;
import app.orvek.agent.http.ApiRoutes;
import app.orvek.agent.http.ApiServer;
import app.orvek.agent.http.Json;
import app.orvek.agent.http.Requests;
import app.orvek.agent.kafka.AdminClients;
import app.orvek.agent.kafka.OauthUrlAllowList;
import app.orvek.agent.store.ClusterStore;
import app.orvek.agent.store.Database;
import app.orvek.agent.store.KeyFile;
import app.orvek.agent.store.SecretCipher;
import app.orvek.agent.topic.TopicChanges;
import app.orvek.agent.topic.TopicController;
import app.orvek.agent.topic.TopicQueries;
import com.fasterxml.jackson.databind.ObjectMapper;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;

/** The running agent: its store, Kafka clients and HTTP server, wired together. */
public final class Agent implements AutoCloseable {
    static final String DATABASE_FILE = "orvek-agent.db";
    static final String KEY_FILE = "orvek-agent.key";

    private final Database database;
    private final AdminClients admins;
    private final ApiServer server;

    private Agent(Database database, AdminClients admins, ApiServer server) {
        this.database = database;
        this.admins = admins;
        this.server = server;
    }

    public static Agent start(AgentSettings settings) throws Exception {
        Path dataDir = settings.dataDir();
        if (!Files.isDirectory(dataDir)) {
            Files.createDirectories(dataDir);
            KeyFile.restrictToOwner(dataDir);
        }
        Database database = Database.open(dataDir.resolve(DATABASE_FILE));
        ClusterStore store = new ClusterStore(database, new SecretCipher(KeyFile.loadOrCreate(dataDir.resolve(KEY_FILE))));
        AdminClients admins = new AdminClients();
        OauthUrlAllowList oauthUrls = new OauthUrlAllowList();
        ObjectMapper mapper = Json.mapper();
        Requests requests = new Requests(mapper);

        // Each feature adds its endpoints here.
        List<ApiRoutes> features = List.of(
                new ClusterController(new ClusterService(store, admins, oauthUrls),
                        new ClusterInspector(store, admins, oauthUrls), requests),
                new TopicController(new TopicQueries(store, admins), new TopicChanges(store, admins), requests));

        ApiServer server = new ApiServer(settings.port(), settings.allowedOrigins(), mapper, features).start();
        return new Agent(database, admins, server);
    }

    public int port() {
        return server.port();
    }

    @Override
    public void close() throws Exception {
        server.stop();
        admins.close();
        database.close();
    }
}
