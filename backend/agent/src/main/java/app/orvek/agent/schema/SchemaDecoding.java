package app.orvek.agent.schema;

/**
 * What the registry framing of a key or value gave: its JSON rendering, or the reason there is none
 * (the raw bytes then stay the only content). {@code format} is null when the schema could not be read.
 */
public record SchemaDecoding(SchemaFormat format, int schemaId, String subject, String json, String error) {
}
