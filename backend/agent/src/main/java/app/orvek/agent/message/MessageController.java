package app.orvek.agent.message;

import app.orvek.agent.http.ApiRoutes;
import app.orvek.agent.http.EventStreamResponse;
import app.orvek.agent.http.Requests;
import app.orvek.agent.topic.TopicController;
import io.javalin.http.Context;
import io.javalin.http.HttpStatus;
import io.javalin.router.JavalinDefaultRoutingApi;

/** HTTP in and out for a topic's messages: browse, produce and the live tail. */
final class MessageController implements ApiRoutes {
    static final String MESSAGES = TopicController.TOPIC + "/messages";
    static final String STREAM = MESSAGES + "/stream";

    private final MessageBrowser browser;
    private final MessageProducer producer;
    private final LiveTails tails;

    MessageController(MessageBrowser browser, MessageProducer producer, LiveTails tails) {
        this.browser = browser;
        this.producer = producer;
        this.tails = tails;
    }

    @Override
    public void register(JavalinDefaultRoutingApi routes) {
        // Up to 500 records of up to 64 KiB: written as bytes, not built as one text first.
        routes.get(MESSAGES, ctx -> ctx.jsonStream(browser.browse(
                Requests.cluster(ctx), Requests.topic(ctx), browseQuery(ctx))));
        routes.post(MESSAGES, ctx -> ctx.status(HttpStatus.CREATED).json(producer.produce(
                Requests.cluster(ctx), Requests.topic(ctx), Requests.body(ctx, ProduceRequest.class))));
        routes.get(STREAM, ctx -> EventStreamResponse.open(ctx, tails.prepare(Requests.cluster(ctx), Requests.topic(ctx),
                Requests.optionalIntParam(ctx, "partition"))));
    }

    private static BrowseQuery browseQuery(Context ctx) {
        String position = Requests.textParam(ctx, "position");
        return new BrowseQuery(
                position == null ? BrowsePosition.LATEST : BrowsePosition.parse(position),
                Requests.optionalIntParam(ctx, "partition"),
                Requests.longParam(ctx, "offset"),
                Requests.longParam(ctx, "timestamp"),
                Requests.intParam(ctx, "limit", BrowseQuery.DEFAULT_LIMIT));
    }}
