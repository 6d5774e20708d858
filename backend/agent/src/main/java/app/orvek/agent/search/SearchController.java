package app.orvek.agent.search;

import app.orvek.agent.error.BadRequest;
import app.orvek.agent.http.ApiRoutes;
import app.orvek.agent.http.Downloads;
import app.orvek.agent.http.EventStreamResponse;
import app.orvek.agent.http.Requests;
import app.orvek.agent.http.StreamedUploads;
import app.orvek.agent.topic.TopicController;
import io.javalin.http.Context;
import io.javalin.router.JavalinDefaultRoutingApi;
import jakarta.servlet.http.HttpServletResponse;
import java.io.IOException;
import java.io.OutputStream;

/** HTTP in and out for searching a topic, and for exporting, importing and copying its records. */
final class SearchController implements ApiRoutes {
    static final String MESSAGES = TopicController.TOPIC + "/messages";
    /** Response header of an export: the offsets in its range, an upper bound of its lines. */
    static final String EXPORT_TOTAL = "X-Export-Total";

    private final SearchService searches;
    private final ExportService exports;
    private final ImportService imports;
    private final CopyService copies;
    private final ExportTickets tickets;

    SearchController(SearchService searches, ExportService exports, ImportService imports, CopyService copies,
                     ExportTickets tickets) {
        this.searches = searches;
        this.exports = exports;
        this.imports = imports;
        this.copies = copies;
        this.tickets = tickets;
    }

    @Override
    public void register(JavalinDefaultRoutingApi routes) {
        routes.get(MESSAGES + "/search", ctx -> EventStreamResponse.open(ctx, searches.prepare(Requests.cluster(ctx),
                Requests.topic(ctx), searchQuery(ctx), range(ctx),
                Requests.intParam(ctx, "maxMatches", SearchService.DEFAULT_MAX_MATCHES))));
        routes.get(MESSAGES + "/export", ctx -> download(ctx, prepareExport(ctx)));
        // The page's own download: checked and planned now, opened by the browser at the ticket's address.
        routes.post(MESSAGES + "/export/ticket", ctx -> ctx.json(tickets.offer(prepareExport(ctx))));
        routes.get(Downloads.PATH + "{ticket}", ctx -> download(ctx, tickets.claim(ctx.pathParam("ticket"))));
        routes.get(API + "/exports/{id}", ctx -> ctx.json(tickets.progress(ctx.pathParam("id"))));
        routes.delete(API + "/exports/{id}", ctx -> {
            tickets.stop(ctx.pathParam("id"));
            ctx.status(204);
        });
        routes.post(MESSAGES + "/import", ctx -> ctx.json(imports.importLines(Requests.cluster(ctx),
                Requests.topic(ctx), new ImportOptions(Requests.boolParam(ctx, "keepPartition", true),
                        Requests.boolParam(ctx, "keepTimestamps", true), Requests.longParam(ctx, "rate")),
                Requests.uploadBody(ctx))));
        routes.post(MESSAGES + "/copy", ctx -> EventStreamResponse.open(ctx, copies.prepare(Requests.cluster(ctx),
                Requests.topic(ctx), Requests.body(ctx, CopyRequest.class))));
    }

    private PreparedExport prepareExport(Context ctx) {
        return exports.prepare(Requests.cluster(ctx), Requests.topic(ctx),
                exportRange(ctx), ctx.queryParam("q") == null && ctx.queryParam("mode") == null ? null : searchQuery(ctx),
                Requests.longParam(ctx, "limit"));
    }

    /** A streamed JSON Lines download; its headers tell the file name and the offsets in range. */
    private static void download(Context ctx, PreparedExport export) throws IOException, InterruptedException {
        HttpServletResponse response = ctx.res();
        OutputStream out;
        try {
            response.setStatus(200);
            response.setContentType(StreamedUploads.CONTENT_TYPE);
            response.setHeader("Content-Disposition", "attachment; filename=\"" + export.fileName() + "\"");
            response.setHeader(EXPORT_TOTAL, Long.toString(export.total()));
            response.setHeader("Access-Control-Expose-Headers", "Content-Disposition, " + EXPORT_TOTAL);
            response.setHeader("Cache-Control", "no-cache");
            out = response.getOutputStream();
        } catch (IOException | RuntimeException e) {
            export.abandon();
            throw e;
        }
        export.writeTo(out);
    }

    /** The browse selectors (position with offset, timestamp or limit) or the search selectors (fromOffset, from, to). */
    private static RangeSelection exportRange(Context ctx) {
        String position = Requests.textParam(ctx, "position");
        Long offset = null;
        Long timestamp = null;
        Long latest = null;
        if (position != null) {
            switch (position) {
                case "EARLIEST" -> { }
                case "OFFSET" -> offset = required(Requests.longParam(ctx, "offset"), "offset (0 or more) is required with position OFFSET");
                case "TIMESTAMP" -> timestamp = required(Requests.longParam(ctx, "timestamp"),
                        "timestamp (milliseconds since the epoch) is required with position TIMESTAMP");
                case "LATEST" -> latest = required(Requests.longParam(ctx, "limit"), "limit is required with position LATEST");
                default -> throw new BadRequest("position must be one of [LATEST, EARLIEST, OFFSET, TIMESTAMP]");
            }
        }
        RangeSelection search = range(ctx);
        return new RangeSelection(search.partition(), first(offset, search.fromOffset()), first(timestamp, search.from()),
                search.to(), latest);
    }

    private static Long required(Long value, String message) {
        if (value == null) {
            throw new BadRequest(message);
        }
        return value;
    }

    /** A start given both ways is refused by the range itself; here the one given wins. */
    private static Long first(Long browse, Long search) {
        if (browse != null && search != null) {
            throw new BadRequest("give the start once: position with offset or timestamp, or fromOffset or from");
        }
        return browse != null ? browse : search;
    }

    static SearchQuery searchQuery(Context ctx) {
        return new SearchQuery(ctx.queryParam("q"), Requests.enumParam(ctx, "in", SearchScope.class),
                Requests.enumParam(ctx, "mode", SearchMode.class), Requests.textParam(ctx, "field"),
                Requests.boolParam(ctx, "caseSensitive", false));
    }

    static RangeSelection range(Context ctx) {
        return new RangeSelection(Requests.optionalIntParam(ctx, "partition"), Requests.longParam(ctx, "fromOffset"),
                Requests.longParam(ctx, "from"), Requests.longParam(ctx, "to"), null);
    }
}
