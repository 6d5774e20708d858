package app.orvek.agent.search;

/** How the query text is compared with a record. */
public enum SearchMode {
    /** The bytes hold the text's UTF-8 bytes. */
    CONTAINS,
    /** A linear-time regular expression finds a match. */
    REGEX,
    /** The key's bytes are exactly the text's; only the partition the default partitioner gives is read. */
    EXACT_KEY,
    /** The JSON value at {@code field} (a JSON pointer) equals the text. */
    JSON_FIELD
}
