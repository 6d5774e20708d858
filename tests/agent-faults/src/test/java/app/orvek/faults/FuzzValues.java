package app.orvek.faults;

import java.util.List;

/** Hostile values for JSON members, query parameters and path segments. */
final class FuzzValues {
    private static final String LONG_TEXT = "x".repeat(100_000);

    /** JSON texts put in place of one member's value: wrong types, extremes, odd text. */
    static final List<String> JSON_MEMBER = List.of(
            "null", "123", "-1", "0", "2147483648", "-9223372036854775809", "1e308", "1.5", "true",
            "[]", "{}", "[1,\"a\",null]", "[{\"key\":null,\"value\":1,\"encoding\":\"NOPE\"}]",
            "{\"a\":{\"b\":[1]},\"c\":null}", "\"\"", "\" \"", "\"" + LONG_TEXT + "\"",
            "\"\\u0000\\ud800\\u202e\\ud83d\\ude00\\uffff\"", "\"../../etc/passwd\"", "\"%2e%2e\"",
            "\"NULL\"", "\"BASE64\"", "\"-1\"");

    /** Whole bodies that are not the expected object. */
    static final List<String> JSON_BODY = List.of(
            "", "null", "[]", "123", "\"text\"", "{", "{\"name\":", "not json", "{}",
            "[".repeat(10_000) + "]".repeat(10_000), "{\"a\":1,\"a\":2}", "\uFEFF{}");

    /** Raw query values, already in the form they travel (some deliberately mis-encoded). */
    static final List<String> QUERY = List.of(
            "-1", "abc", "1.5", "99999999999999999999", "9223372036854775807", "-9223372036854775808",
            "", "%00", "9".repeat(5_000), "%F0%9F%98%80", "true", "1e3", "%2e%2e", "LATEST%00", "%ZZ", "+1");

    /** Raw path segments put in place of a cluster id or a topic name. */
    static final List<String> SEGMENT = List.of(
            "..", "%2e%2e", "%2E%2E%2F%2E%2E", "%2F", "%00", ".", "%ZZ", "a%2Fb", "a".repeat(300),
            "b".repeat(6_000), "%F0%9F%98%80", "%C0%AE%C0%AE", "%20", "%5C..%5C", "..%2F..%2Fetc%2Fpasswd");

    private FuzzValues() {
    }
}
