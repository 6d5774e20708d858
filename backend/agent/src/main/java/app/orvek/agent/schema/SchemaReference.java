package app.orvek.agent.schema;

/**
 * A registered schema by subject and version; a null version means the latest. {@code message} names the
 * Protobuf message to write by its full name; null means the file's first.
 */
public record SchemaReference(String subject, Integer version, String message) {
}
