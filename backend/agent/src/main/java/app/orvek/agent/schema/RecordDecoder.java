package app.orvek.agent.schema;

import java.nio.charset.StandardCharsets;

/** Decodes the framed keys and values of one cluster's records; shared by a request's reader threads. */
public final class RecordDecoder {
    /** For a cluster without a registry: nothing is decoded. */
    public static final RecordDecoder NONE = new RecordDecoder(null);
    /** The JSON rendering is answered up to this length; larger ones keep only their raw bytes. */
    static final int MAX_JSON_CHARS = 1024 * 1024;

    private final RegistrySession session;

    RecordDecoder(RegistrySession session) {
        this.session = session;
    }

    /** Null when the bytes carry no framing or the cluster has no registry. */
    public SchemaDecoding decode(byte[] bytes) {
        if (session == null || !Framing.framed(bytes)) {
            return null;
        }
        int id = Framing.schemaId(bytes);
        ResolvedSchema schema;
        try {
            schema = session.byId(id);
        } catch (RegistrySession.Unavailable e) {
            return new SchemaDecoding(null, id, null, null, e.getMessage());
        }
        SchemaFormat format = schema.codec().format();
        String text;
        try {
            text = schema.codec().decode(Framing.body(bytes));
        } catch (Exception e) {
            return new SchemaDecoding(format, id, schema.subject(), null,
                    "The bytes do not decode with schema " + id + ": " + e.getMessage());
        }
        if (text.length() > MAX_JSON_CHARS) {
            return new SchemaDecoding(format, id, schema.subject(), null, "The decoded record is larger than 1 MiB");
        }
        return new SchemaDecoding(format, id, schema.subject(), text, null);
    }

    /** The decoded JSON of framed bytes for matching, else the bytes as they are. */
    public byte[] searchable(byte[] bytes) {
        SchemaDecoding decoded = decode(bytes);
        return decoded == null || decoded.json() == null ? bytes : decoded.json().getBytes(StandardCharsets.UTF_8);
    }
}
