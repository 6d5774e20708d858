package app.orvek.agent.schema;

import app.orvek.agent.error.BadRequest;
import app.orvek.agent.http.Json;
import app.orvek.agent.kafka.AdminClients;
import app.orvek.agent.store.Registration;
import com.fasterxml.jackson.databind.DeserializationFeature;
import com.fasterxml.jackson.databind.JsonNode;
import com.fasterxml.jackson.databind.ObjectReader;
import com.fasterxml.jackson.databind.node.JsonNodeFactory;
import com.fasterxml.jackson.core.JsonProcessingException;
import java.util.Map;
import java.util.concurrent.ConcurrentHashMap;

/** The registry sessions of the clusters in use; a changed or deleted registration drops its session. */
public final class SchemaRegistries {
    private final Map<String, RegistrySession> sessions = new ConcurrentHashMap<>();

    public SchemaRegistries(AdminClients admins) {
        admins.onEvict(sessions::remove);
    }

    public RecordDecoder decoder(Registration registration) {
        return registration.usesSchemaRegistry() ? new RecordDecoder(session(registration)) : RecordDecoder.NONE;
    }

    /**
     * The framed bytes of typed JSON {@code text} written with the schema of {@code reference};
     * {@code field} names the request member in errors.
     */
    public byte[] encode(Registration registration, SchemaReference reference, String text, String field) {
        if (!registration.usesSchemaRegistry()) {
            throw new BadRequest(field + "Schema needs a schema registry; this cluster has none");
        }
        if (reference.subject() == null || reference.subject().isBlank()) {
            throw new BadRequest(field + "Schema.subject is required");
        }
        if (text == null) {
            throw new BadRequest(field + " is required with " + field + "Schema (its typed JSON)");
        }
        JsonNode json;
        try {
            json = ExactNumbers.READER.readTree(text);
        } catch (JsonProcessingException e) {
            throw new BadRequest(field + " is not valid JSON: " + e.getOriginalMessage());
        }
        ResolvedSchema schema = session(registration).bySubject(reference.subject(), reference.version());
        SchemaCodec codec = reference.message() == null || reference.message().isBlank() ? schema.codec()
                : schema.codec().forMessage(reference.message().trim());
        return Framing.frame(schema.id(), codec.encode(json, field));
    }

    RegistrySession session(Registration registration) {
        return sessions.computeIfAbsent(registration.id(), id -> new RegistrySession(registration));
    }

    /**
     * Numbers keep every digit the user typed (a decimal wider than a double, say). Made on first use: this
     * class is loaded at start, and the mapper is built after the server listens.
     */
    private static final class ExactNumbers {
        static final ObjectReader READER = Json.mapper().reader()
                .with(DeserializationFeature.USE_BIG_DECIMAL_FOR_FLOATS).with(JsonNodeFactory.withExactBigDecimals(true));
    }
}
