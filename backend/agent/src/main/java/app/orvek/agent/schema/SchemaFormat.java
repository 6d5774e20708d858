package app.orvek.agent.schema;

/** How a registered schema encodes its records. */
public enum SchemaFormat {
    AVRO("AVRO"),
    PROTOBUF("PROTOBUF"),
    JSON_SCHEMA("JSON");

    /** The name the registry uses in its {@code schemaType} member. */
    final String registryType;

    SchemaFormat(String registryType) {
        this.registryType = registryType;
    }

    /** The registry leaves {@code schemaType} out for Avro. */
    static SchemaFormat ofRegistryType(String type) {
        if (type == null || type.isEmpty()) {
            return AVRO;
        }
        for (SchemaFormat format : values()) {
            if (format.registryType.equals(type)) {
                return format;
            }
        }
        throw new IllegalArgumentException("unknown schema type " + type);
    }
}
