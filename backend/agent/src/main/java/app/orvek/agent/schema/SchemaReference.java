package app.orvek.agent.schema;

/** A registered schema by subject and version; a null version means the latest. */
public record SchemaReference(String subject, Integer version) {
}
