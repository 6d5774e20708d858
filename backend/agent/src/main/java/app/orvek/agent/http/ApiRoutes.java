package app.orvek.agent.http;

import io.javalin.router.JavalinDefaultRoutingApi;

/** A feature's HTTP endpoints; each feature's controller implements this and is listed in {@code Agent}. */
public interface ApiRoutes {
    String API = "/api/v1";

    void register(JavalinDefaultRoutingApi routes);
}
