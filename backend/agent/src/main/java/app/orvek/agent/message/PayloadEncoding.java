package app.orvek.agent.message;

/** How a key, value or header value travels as JSON text. */
public enum PayloadEncoding {
    /** The text itself is the content (valid UTF-8). */
    STRING,
    /** The text is the Base64 form of the bytes. */
    BASE64,
    /** There are no bytes; the text is null. */
    NULL
}
