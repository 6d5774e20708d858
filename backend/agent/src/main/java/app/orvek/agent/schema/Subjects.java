package app.orvek.agent.schema;

import app.orvek.agent.api.PageRequest;
import app.orvek.agent.api.PageResult;
import app.orvek.agent.error.BadRequest;
import app.orvek.agent.error.NotFound;
import app.orvek.agent.store.ClusterStore;
import app.orvek.agent.store.Registration;
import com.fasterxml.jackson.databind.JsonNode;
import java.util.ArrayList;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import java.util.Set;

/** A cluster's registry subjects: listed, read, checked, registered and deleted, with the registry's own answers. */
public final class Subjects {
    private static final Set<String> LEVELS = Set.of("BACKWARD", "BACKWARD_TRANSITIVE", "FORWARD", "FORWARD_TRANSITIVE",
            "FULL", "FULL_TRANSITIVE", "NONE");
    private static final int MAX_SCHEMA_CHARS = 1024 * 1024;

    private final ClusterStore store;
    private final SchemaRegistries registries;

    public Subjects(ClusterStore store, SchemaRegistries registries) {
        this.store = store;
        this.registries = registries;
    }

    /** One registered version as answered. */
    public record SchemaVersion(String subject, int version, int id, SchemaFormat format, String schema,
                                List<Reference> references) {
    }

    /** A named reference to another subject's version. */
    public record Reference(String name, String subject, int version) {
    }

    /** A candidate schema, for a compatibility check or a registration. */
    public record Candidate(String schema, SchemaFormat format, List<Reference> references) {
    }

    public record Compatibility(boolean compatible, List<String> messages) {
    }

    public record Level(String compatibility) {
    }

    public record Registered(int id) {
    }

    public record Deleted(List<Integer> versions) {
    }

    public record Subject(String subject) {
    }

    /** {@code messages}: what a Protobuf schema may write (the skeleton is of {@code message}, else the first). */
    public record Skeleton(SchemaFormat format, int schemaId, String json, List<String> messages) {
    }

    public PageResult<Subject> list(String clusterId, String search, PageRequest page) {
        List<Subject> found = new ArrayList<>();
        String wanted = search == null ? "" : search.toLowerCase(Locale.ROOT);
        for (JsonNode name : client(clusterId).get("/subjects")) {
            if (name.asText().toLowerCase(Locale.ROOT).contains(wanted)) {
                found.add(new Subject(name.asText()));
            }
        }
        found.sort((a, b) -> a.subject().compareToIgnoreCase(b.subject()));
        return PageResult.of(found, page);
    }

    public List<Integer> versions(String clusterId, String subject) {
        List<Integer> versions = new ArrayList<>();
        client(clusterId).get(subjectPath(subject) + "/versions").forEach(v -> versions.add(v.asInt()));
        return versions;
    }

    /** {@code version} is a number or "latest". */
    public SchemaVersion version(String clusterId, String subject, String version) {
        JsonNode answer = client(clusterId).get(subjectPath(subject) + "/versions/" + versionSegment(version));
        List<Reference> references = new ArrayList<>();
        answer.path("references").forEach(r -> references.add(new Reference(r.path("name").asText(),
                r.path("subject").asText(), r.path("version").asInt())));
        return new SchemaVersion(answer.path("subject").asText(subject), answer.path("version").asInt(),
                answer.path("id").asInt(), SchemaFormat.ofRegistryType(answer.path("schemaType").asText(null)),
                answer.path("schema").asText(), references);
    }

    /** Typed JSON of the version's shape, for a producer to start from. */
    public Skeleton skeleton(String clusterId, String subject, String version, String message) {
        Registration registration = registration(clusterId);
        subjectPath(subject);
        String segment = versionSegment(version);
        ResolvedSchema schema = registries.session(registration).bySubject(subject,
                segment.equals("latest") ? null : Integer.valueOf(segment));
        SchemaCodec codec = message == null ? schema.codec() : schema.codec().forMessage(message);
        return new Skeleton(codec.format(), schema.id(), codec.skeleton().toPrettyString(), codec.messages());
    }

    public Compatibility check(String clusterId, String subject, String version, Candidate candidate) {
        JsonNode answer = client(clusterId).post("/compatibility" + subjectPath(subject) + "/versions/"
                + versionSegment(version) + "?verbose=true", body(candidate));
        List<String> messages = new ArrayList<>();
        answer.path("messages").forEach(m -> messages.add(m.asText()));
        return new Compatibility(answer.path("is_compatible").asBoolean(false), messages);
    }

    public Registered register(String clusterId, String subject, Candidate candidate) {
        return new Registered(client(clusterId).post(subjectPath(subject) + "/versions", body(candidate)).path("id").asInt());
    }

    /** A soft delete first; {@code permanent} removes a version already soft-deleted. */
    public Deleted deleteVersion(String clusterId, String subject, String version, boolean permanent) {
        JsonNode answer = client(clusterId).delete(subjectPath(subject) + "/versions/" + versionSegment(version)
                + (permanent ? "?permanent=true" : ""));
        return new Deleted(List.of(answer.asInt()));
    }

    public Deleted deleteSubject(String clusterId, String subject, boolean permanent) {
        List<Integer> versions = new ArrayList<>();
        client(clusterId).delete(subjectPath(subject) + (permanent ? "?permanent=true" : "")).forEach(v -> versions.add(v.asInt()));
        return new Deleted(versions);
    }

    /** The level of {@code subject}, or the global one when it is null; a subject without its own has none. */
    public Level level(String clusterId, String subject) {
        try {
            JsonNode answer = client(clusterId).get(subject == null ? "/config" : "/config/" + RegistryClient.segment(subject));
            return new Level(answer.path("compatibilityLevel").asText(answer.path("compatibility").asText(null)));
        } catch (NotFound e) {
            if (subject == null) {
                throw e;
            }
            return new Level(null);
        }
    }

    public Level setLevel(String clusterId, String subject, Level level) {
        String wanted = level == null || level.compatibility() == null ? null : level.compatibility().toUpperCase(Locale.ROOT);
        if (wanted == null || !LEVELS.contains(wanted)) {
            throw new BadRequest("compatibility must be one of " + LEVELS.stream().sorted().toList());
        }
        JsonNode answer = client(clusterId).put(subject == null ? "/config" : "/config/" + RegistryClient.segment(subject),
                Map.of("compatibility", wanted));
        return new Level(answer.path("compatibility").asText(wanted));
    }

    private RegistryClient client(String clusterId) {
        return registries.session(registration(clusterId)).client();
    }

    private Registration registration(String clusterId) {
        Registration registration = store.get(clusterId);
        if (!registration.usesSchemaRegistry()) {
            throw new NotFound("Cluster " + clusterId + " has no schema registry; add its URL to the registration");
        }
        return registration;
    }

    private static String subjectPath(String subject) {
        if (subject == null || subject.isBlank()) {
            throw new BadRequest("subject is required");
        }
        return "/subjects/" + RegistryClient.segment(subject);
    }

    private static String versionSegment(String version) {
        if (version == null || version.equals("latest")) {
            return "latest";
        }
        try {
            int number = Integer.parseInt(version);
            if (number >= 1) {
                return Integer.toString(number);
            }
        } catch (NumberFormatException e) {
            // answered below
        }
        throw new BadRequest("version must be a positive number or latest");
    }

    private static Map<String, Object> body(Candidate candidate) {
        if (candidate == null || candidate.schema() == null || candidate.schema().isBlank()) {
            throw new BadRequest("schema is required");
        }
        if (candidate.schema().length() > MAX_SCHEMA_CHARS) {
            throw new BadRequest("schema must be at most " + MAX_SCHEMA_CHARS + " characters");
        }
        SchemaFormat format = candidate.format() == null ? SchemaFormat.AVRO : candidate.format();
        List<Reference> references = candidate.references() == null ? List.of() : candidate.references();
        return Map.of("schema", candidate.schema(), "schemaType", format.registryType, "references", references);
    }
}
