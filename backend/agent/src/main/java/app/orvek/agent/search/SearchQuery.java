package app.orvek.agent.search;

import app.orvek.agent.error.BadRequest;
import com.fasterxml.jackson.core.JsonPointer;

/**
 * What a record must hold to match: the text, where to look and how to compare.
 * EXACT_KEY always compares the key's exact bytes, as the partitioner hashes them.
 */
public record SearchQuery(String q, SearchScope in, SearchMode mode, String field, boolean caseSensitive) {
    static final int MAX_QUERY_CHARS = 10_000;

    public SearchQuery {
        if (q == null || q.isEmpty()) {
            throw new BadRequest("q (the text to search for) is required");
        }
        if (q.length() > MAX_QUERY_CHARS) {
            throw new BadRequest("q is longer than " + MAX_QUERY_CHARS + " characters");
        }
        in = in == null ? SearchScope.ANY : in;
        mode = mode == null ? SearchMode.CONTAINS : mode;
        if (mode == SearchMode.EXACT_KEY) {
            in = SearchScope.KEY;
        }
        if (mode == SearchMode.JSON_FIELD) {
            pointer(field);
        }
    }

    /** The JSON pointer of a JSON_FIELD search, checked. */
    static JsonPointer pointer(String field) {
        if (field == null || !field.startsWith("/")) {
            throw new BadRequest("field must be a JSON pointer such as /customer/id with mode JSON_FIELD");
        }
        try {
            return JsonPointer.compile(field);
        } catch (IllegalArgumentException e) {
            throw new BadRequest("field is not a valid JSON pointer: " + e.getMessage());
        }
    }
}
