package app.orvek.agent.schema;

import app.orvek.agent.http.ApiRoutes;
import app.orvek.agent.http.Requests;
import io.javalin.http.Context;
import io.javalin.http.HttpStatus;
import io.javalin.router.JavalinDefaultRoutingApi;

/** HTTP in and out for a cluster's schema registry: subjects, versions, compatibility. */
public final class SchemaController implements ApiRoutes {
    private static final String SCHEMAS = API + "/clusters/{clusterId}/schemas";
    private static final String SUBJECT = SCHEMAS + "/subjects/{subject}";
    private static final String VERSION = SUBJECT + "/versions/{version}";

    private final Subjects subjects;

    public SchemaController(Subjects subjects) {
        this.subjects = subjects;
    }

    @Override
    public void register(JavalinDefaultRoutingApi routes) {
        routes.post(API + "/clusters/test-registry", ctx -> ctx.json(RegistryCheck.run(
                Requests.body(ctx, RegistryCheck.Request.class))));
        routes.get(SCHEMAS + "/subjects", ctx -> ctx.json(subjects.list(Requests.cluster(ctx),
                Requests.textParam(ctx, "search"), Requests.page(ctx))));
        routes.get(SUBJECT + "/versions", ctx -> ctx.json(subjects.versions(Requests.cluster(ctx), subject(ctx))));
        routes.post(SUBJECT + "/versions", ctx -> ctx.status(HttpStatus.CREATED).json(subjects.register(
                Requests.cluster(ctx), subject(ctx), candidate(ctx))));
        routes.get(VERSION, ctx -> ctx.json(subjects.version(Requests.cluster(ctx), subject(ctx), version(ctx))));
        routes.delete(VERSION, ctx -> ctx.json(subjects.deleteVersion(Requests.cluster(ctx), subject(ctx), version(ctx),
                permanent(ctx))));
        routes.get(VERSION + "/skeleton", ctx -> ctx.json(subjects.skeleton(Requests.cluster(ctx), subject(ctx),
                version(ctx), Requests.textParam(ctx, "message"))));
        routes.post(VERSION + "/compatibility", ctx -> ctx.json(subjects.check(Requests.cluster(ctx), subject(ctx),
                version(ctx), candidate(ctx))));
        routes.delete(SUBJECT, ctx -> ctx.json(subjects.deleteSubject(Requests.cluster(ctx), subject(ctx), permanent(ctx))));
        routes.get(SCHEMAS + "/config", ctx -> ctx.json(subjects.level(Requests.cluster(ctx), null)));
        routes.put(SCHEMAS + "/config", ctx -> ctx.json(subjects.setLevel(Requests.cluster(ctx), null, level(ctx))));
        routes.get(SUBJECT + "/config", ctx -> ctx.json(subjects.level(Requests.cluster(ctx), subject(ctx))));
        routes.put(SUBJECT + "/config", ctx -> ctx.json(subjects.setLevel(Requests.cluster(ctx), subject(ctx), level(ctx))));
    }

    private static String subject(Context ctx) {
        return ctx.pathParam("subject");
    }

    private static String version(Context ctx) {
        return ctx.pathParam("version");
    }

    private static boolean permanent(Context ctx) {
        return Requests.boolParam(ctx, "permanent", false);
    }

    private static Subjects.Candidate candidate(Context ctx) {
        return Requests.body(ctx, Subjects.Candidate.class);
    }

    private static Subjects.Level level(Context ctx) {
        return Requests.body(ctx, Subjects.Level.class);
    }
}
