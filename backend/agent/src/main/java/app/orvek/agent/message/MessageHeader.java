package app.orvek.agent.message;

/** One record header; its value is written in {@code encoding} ("NULL" for a header without value). */
public record MessageHeader(String key, String value, PayloadEncoding encoding) {
}
