package app.orvek.agent.message;

/** Bytes as JSON text; {@code truncated} when only the first part of the bytes is in {@code text}. */
record EncodedPayload(String text, PayloadEncoding encoding, boolean truncated) {
    static final EncodedPayload NONE = new EncodedPayload(null, PayloadEncoding.NULL, false);
}
