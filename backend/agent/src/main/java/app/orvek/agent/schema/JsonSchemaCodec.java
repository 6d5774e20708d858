package app.orvek.agent.schema;

import app.orvek.agent.error.BadRequest;
import app.orvek.agent.http.Json;
import com.fasterxml.jackson.core.JsonProcessingException;
import com.fasterxml.jackson.databind.JsonNode;
import com.fasterxml.jackson.databind.node.ObjectNode;
import com.networknt.schema.Error;
import com.networknt.schema.InputFormat;
import com.networknt.schema.Schema;
import com.networknt.schema.SchemaException;
import com.networknt.schema.SchemaRegistry;
import com.networknt.schema.SpecificationVersion;
import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.charset.StandardCharsets;
import java.util.List;
import java.util.Map;

/** JSON Schema bodies are JSON text already; writing one validates it against the schema first. */
final class JsonSchemaCodec implements SchemaCodec {
    /**
     * Schemas without {@code $schema} are read as the latest draft. A schema's text comes from the registry, so
     * its references are never fetched from the network or read from files: only references inside it, or to
     * the registry's schemas it names as references, resolve.
     */
    private static final SchemaRegistry SCHEMAS = SchemaRegistry.withDefaultDialect(SpecificationVersion.DRAFT_2020_12,
            builder -> builder.schemaLoader(loader -> loader.fetchRemoteResources(false)));

    private final Schema schema;

    private JsonSchemaCodec(Schema schema) {
        this.schema = schema;
    }

    /** {@code references}: the texts of the schemas it references, by the names its {@code $ref}s use. */
    static JsonSchemaCodec parse(String text, Map<String, String> references) {
        SchemaRegistry schemas = references.isEmpty() ? SCHEMAS : SchemaRegistry.withDefaultDialect(
                SpecificationVersion.DRAFT_2020_12, builder -> builder.schemaLoader(loader -> loader.fetchRemoteResources(false))
                        .schemas(Map.copyOf(references)));
        try {
            return new JsonSchemaCodec(schemas.getSchema(text, InputFormat.JSON));
        } catch (SchemaException e) {
            throw unusable(e);
        }
    }

    private static BadRequest unusable(SchemaException e) {
        return new BadRequest("The registered JSON Schema cannot be used: " + e.getMessage(), e);
    }

    @Override
    public SchemaFormat format() {
        return SchemaFormat.JSON_SCHEMA;
    }

    @Override
    public String decode(ByteBuffer body) throws IOException {
        return Json.mapper().readTree(body.array(), body.arrayOffset() + body.position(), body.remaining()).toString();
    }

    /** The declared properties with plain values of their types; anything else is left to the user. */
    @Override
    public JsonNode skeleton() {
        return shape(schema.getSchemaNode());
    }

    private static JsonNode shape(tools.jackson.databind.JsonNode node) {
        return switch (node.path("type").asString("")) {
            case "object" -> {
                ObjectNode object = Json.mapper().createObjectNode();
                for (var property : node.path("properties").properties()) {
                    object.set(property.getKey(), shape(property.getValue()));
                }
                yield object;
            }
            case "array" -> Json.mapper().createArrayNode();
            case "string" -> Json.mapper().getNodeFactory().textNode("");
            case "integer", "number" -> Json.mapper().getNodeFactory().numberNode(0);
            case "boolean" -> Json.mapper().getNodeFactory().booleanNode(false);
            default -> Json.mapper().getNodeFactory().nullNode();
        };
    }

    @Override
    public byte[] encode(JsonNode json, String path) {
        String text;
        try {
            text = Json.mapper().writeValueAsString(json);
        } catch (JsonProcessingException e) {
            throw new IllegalStateException(e);
        }
        List<Error> errors;
        try {
            errors = schema.validate(text, InputFormat.JSON);
        } catch (SchemaException e) {
            throw unusable(e);
        }
        if (!errors.isEmpty()) {
            Error first = errors.get(0);
            String location = first.getInstanceLocation().toString().replaceFirst("^\\$", "");
            throw new BadRequest(path + location + ": " + first.getMessage()
                    + (errors.size() > 1 ? " (and " + (errors.size() - 1) + " more)" : ""));
        }
        return text.getBytes(StandardCharsets.UTF_8);
    }
}
