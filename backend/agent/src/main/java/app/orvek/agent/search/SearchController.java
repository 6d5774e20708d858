package app.orvek.agent.search;

import app.orvek.agent.error.BadRequest;
import app.orvek.agent.http.ApiRoutes;
import app.orvek.agent.http.EventStreamResponse;
import app.orvek.agent.http.Requests;
import app.orvek.agent.topic.TopicController;
import io.javalin.http.Context;
import io.javalin.router.JavalinDefaultRoutingApi;
import java.io.IOException;
import java.util.Arrays;
import java.util.Locale;

/** HTTP in and out for searching a topic, and for exporting, importing and copying its records. */
final class SearchController implements ApiRoutes {
    static final String MESSAGES = TopicController.TOPIC + "/messages";

    private final SearchService searches;

    SearchController(SearchService searches) {
        this.searches = searches;
    }

    @Override
    public void register(JavalinDefaultRoutingApi routes) {
        routes.get(MESSAGES + "/search", ctx -> stream(ctx, searches.prepare(TopicController.cluster(ctx),
                TopicController.topic(ctx), searchQuery(ctx), range(ctx),
                Requests.intParam(ctx, "maxMatches", SearchService.DEFAULT_MAX_MATCHES))));
    }

    private static void stream(Context ctx, StreamJob job) throws IOException {
        try {
            EventStreamResponse.open(ctx, client -> job.start(new SseEventSink(client)));
        } catch (IOException | RuntimeException e) {
            job.abandon();
            throw e;
        }
    }

    static SearchQuery searchQuery(Context ctx) {
        return new SearchQuery(ctx.queryParam("q"), enumParam(ctx, "in", SearchScope.class),
                enumParam(ctx, "mode", SearchMode.class), Requests.textParam(ctx, "field"),
                Requests.boolParam(ctx, "caseSensitive", false));
    }

    static RangeSelection range(Context ctx) {
        return new RangeSelection(partition(ctx), Requests.longParam(ctx, "fromOffset"), Requests.longParam(ctx, "from"),
                Requests.longParam(ctx, "to"), null);
    }

    static Integer partition(Context ctx) {
        Long partition = Requests.longParam(ctx, "partition");
        if (partition != null && partition != partition.intValue()) {
            throw new BadRequest("partition is out of range");
        }
        return partition == null ? null : partition.intValue();
    }

    static <E extends Enum<E>> E enumParam(Context ctx, String name, Class<E> type) {
        String raw = Requests.textParam(ctx, name);
        if (raw == null) {
            return null;
        }
        try {
            return Enum.valueOf(type, raw.toUpperCase(Locale.ROOT));
        } catch (IllegalArgumentException e) {
            throw new BadRequest(name + " must be one of " + Arrays.toString(type.getEnumConstants()));
        }
    }
}
