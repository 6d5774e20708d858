package app.orvek.agent.schema;

import app.orvek.agent.error.AgentException;
import app.orvek.agent.error.ClusterTimeout;
import app.orvek.agent.error.ClusterUnreachable;
import app.orvek.agent.store.Registration;
import com.fasterxml.jackson.databind.JsonNode;
import java.io.IOException;
import java.io.UncheckedIOException;
import java.time.Duration;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.concurrent.ConcurrentHashMap;

/**
 * One cluster's registry: its client and the schemas read by id, kept until the registration changes.
 * A failed read is remembered for {@link #FAILURE_MEMORY}, and an unreachable registry for all ids,
 * so that records of an unknown schema or a registry that is down cost one wait, not one per record.
 */
final class RegistrySession {
    static final Duration FAILURE_MEMORY = Duration.ofSeconds(30);
    /** References nest; a cycle or an absurd depth must not recurse for ever. */
    private static final int MAX_REFERENCE_DEPTH = 16;

    private final RegistryClient client;
    private final Map<Integer, ResolvedSchema> schemas = new ConcurrentHashMap<>();
    private final Map<Integer, Failure> failures = new ConcurrentHashMap<>();
    private volatile Failure outage;

    private record Failure(String reason, long untilNanos) {
        boolean fresh() {
            return System.nanoTime() - untilNanos < 0;
        }
    }

    /** The schema could not be had; the message says why. */
    static final class Unavailable extends Exception {
        Unavailable(String reason) {
            super(reason);
        }
    }

    RegistrySession(Registration registration) {
        this.client = new RegistryClient(registration);
    }

    RegistryClient client() {
        return client;
    }

    ResolvedSchema byId(int id) throws Unavailable {
        ResolvedSchema known = schemas.get(id);
        if (known != null) {
            return known;
        }
        rememberedFailure(id);
        // One reader fetches while the others wait for its answer instead of asking again.
        synchronized (this) {
            known = schemas.get(id);
            if (known != null) {
                return known;
            }
            rememberedFailure(id);
            try {
                ResolvedSchema fetched = fetch(id);
                schemas.put(id, fetched);
                return fetched;
            } catch (AgentException e) {
                Failure failure = new Failure(e.getMessage(), System.nanoTime() + FAILURE_MEMORY.toNanos());
                if (e instanceof ClusterUnreachable || e instanceof ClusterTimeout) {
                    outage = failure;
                } else {
                    failures.put(id, failure);
                }
                throw new Unavailable(e.getMessage());
            } catch (RuntimeException e) {
                String reason = "Schema " + id + " cannot be parsed: " + e.getMessage();
                failures.put(id, new Failure(reason, System.nanoTime() + FAILURE_MEMORY.toNanos()));
                throw new Unavailable(reason);
            }
        }
    }

    private void rememberedFailure(int id) throws Unavailable {
        Failure down = outage;
        if (down != null && down.fresh()) {
            throw new Unavailable(down.reason());
        }
        Failure failed = failures.get(id);
        if (failed != null && failed.fresh()) {
            throw new Unavailable(failed.reason());
        }
    }

    private ResolvedSchema fetch(int id) {
        JsonNode schema = client.get("/schemas/ids/" + id);
        String subject = null;
        Integer version = null;
        JsonNode uses = client.get("/schemas/ids/" + id + "/versions");
        if (uses.isArray() && !uses.isEmpty()) {
            subject = uses.get(0).path("subject").asText(null);
            version = uses.get(0).path("version").isInt() ? uses.get(0).path("version").asInt() : null;
        }
        return new ResolvedSchema(id, subject, version, codec(schema));
    }

    /** The codec of a registry answer holding {@code schema}, {@code schemaType} and {@code references}. */
    SchemaCodec codec(JsonNode answer) {
        SchemaFormat format = SchemaFormat.ofRegistryType(answer.path("schemaType").asText(null));
        Map<String, String> references = new LinkedHashMap<>();
        collectReferences(answer.path("references"), references, 0);
        String text = answer.path("schema").asText();
        try {
            return switch (format) {
                case AVRO -> AvroCodec.parse(text, new ArrayList<>(references.values()));
                case PROTOBUF -> ProtobufCodec.parse(text, references);
                case JSON_SCHEMA -> JsonSchemaCodec.parse(text, references);
            };
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
    }

    /** Referenced texts by name, each after the ones it references itself. */
    private void collectReferences(JsonNode list, Map<String, String> into, int depth) {
        if (!list.isArray() || list.isEmpty()) {
            return;
        }
        if (depth >= MAX_REFERENCE_DEPTH) {
            throw new IllegalArgumentException("its references nest deeper than " + MAX_REFERENCE_DEPTH + " levels");
        }
        for (JsonNode reference : list) {
            String name = reference.path("name").asText();
            if (into.containsKey(name)) {
                continue;
            }
            JsonNode referenced = client.get("/subjects/" + RegistryClient.segment(reference.path("subject").asText())
                    + "/versions/" + reference.path("version").asInt());
            collectReferences(referenced.path("references"), into, depth + 1);
            into.put(name, referenced.path("schema").asText());
        }
    }

    /** The schema registered as {@code version} (null: the latest) of {@code subject}. */
    ResolvedSchema bySubject(String subject, Integer version) {
        JsonNode registered = client.get("/subjects/" + RegistryClient.segment(subject) + "/versions/"
                + (version == null ? "latest" : version.toString()));
        int id = registered.path("id").asInt();
        ResolvedSchema known = schemas.get(id);
        if (known != null) {
            return new ResolvedSchema(id, subject, registered.path("version").asInt(), known.codec());
        }
        ResolvedSchema fresh = new ResolvedSchema(id, subject, registered.path("version").asInt(), codec(registered));
        schemas.putIfAbsent(id, fresh);
        return fresh;
    }
}
