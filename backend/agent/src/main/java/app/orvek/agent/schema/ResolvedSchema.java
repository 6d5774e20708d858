package app.orvek.agent.schema;

/** A registered schema by id, parsed; {@code subject} and {@code version} name one place it is registered under. */
record ResolvedSchema(int id, String subject, Integer version, SchemaCodec codec) {
}
