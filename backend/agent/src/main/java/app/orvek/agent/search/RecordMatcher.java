package app.orvek.agent.search;

import app.orvek.agent.error.BadRequest;
import app.orvek.agent.http.Json;
import app.orvek.agent.schema.RecordDecoder;
import com.fasterxml.jackson.core.JsonPointer;
import com.fasterxml.jackson.databind.JsonNode;
import com.google.re2j.Pattern;
import com.google.re2j.PatternSyntaxException;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.util.Arrays;
import java.util.function.Predicate;
import org.apache.kafka.clients.consumer.ConsumerRecord;
import org.apache.kafka.common.header.Header;

/**
 * Whether a record matches a query. Built once per search and shared by its reader threads, so
 * everything it holds is immutable. Bytes are matched as they are: text comparisons never decode
 * a value first, and bytes that are not UTF-8 are matched byte for byte. Keys and values framed for a
 * schema registry are matched in their decoded JSON, except by an exact key, which compares bytes.
 */
final class RecordMatcher implements Predicate<ConsumerRecord<byte[], byte[]>> {
    private final SearchScope scope;
    private final Predicate<byte[]> part;
    private final RecordDecoder decoder;

    private RecordMatcher(SearchScope scope, Predicate<byte[]> part, RecordDecoder decoder) {
        this.scope = scope;
        this.part = part;
        this.decoder = decoder;
    }

    /** This matcher reading framed keys and values through {@code with}; an exact key stays a byte comparison. */
    RecordMatcher decoding(RecordDecoder with) {
        return decoder == null ? this : new RecordMatcher(scope, part, with);
    }

    /** The matcher of a query; an invalid regular expression is a 400 carrying the engine's message. */
    static RecordMatcher of(SearchQuery query) {
        return new RecordMatcher(query.in(), switch (query.mode()) {
            case CONTAINS -> contains(query.q(), query.caseSensitive());
            case REGEX -> regex(query.q(), query.caseSensitive());
            case EXACT_KEY -> exact(query.q().getBytes(StandardCharsets.UTF_8));
            case JSON_FIELD -> jsonField(SearchQuery.pointer(query.field()), query.q(), query.caseSensitive());
        }, query.mode() == SearchMode.EXACT_KEY ? null : RecordDecoder.NONE);
    }

    @Override
    public boolean test(ConsumerRecord<byte[], byte[]> record) {
        if (scope.key() && part.test(readable(record.key()))) {
            return true;
        }
        if (scope.value() && part.test(readable(record.value()))) {
            return true;
        }
        if (scope.headers()) {
            for (Header header : record.headers()) {
                if (part.test(header.key().getBytes(StandardCharsets.UTF_8)) || part.test(header.value())) {
                    return true;
                }
            }
        }
        return false;
    }

    private byte[] readable(byte[] bytes) {
        return decoder == null ? bytes : decoder.searchable(bytes);
    }

    private static Predicate<byte[]> contains(String text, boolean caseSensitive) {
        if (caseSensitive || BytesContains.isAscii(text)) {
            BytesContains needle = new BytesContains(text, caseSensitive);
            return needle::in;
        }
        // Case folding beyond ASCII needs the engine's Unicode tables; the text is taken literally.
        Pattern literal = Pattern.compile(Pattern.quote(text), Pattern.CASE_INSENSITIVE);
        return bytes -> bytes != null && literal.matcher(bytes).find();
    }

    private static Predicate<byte[]> regex(String expression, boolean caseSensitive) {
        Pattern pattern;
        try {
            pattern = Pattern.compile(expression, caseSensitive ? 0 : Pattern.CASE_INSENSITIVE);
        } catch (PatternSyntaxException e) {
            throw new BadRequest("Invalid regular expression: " + e.getMessage());
        }
        return bytes -> bytes != null && pattern.matcher(bytes).find();
    }

    private static Predicate<byte[]> exact(byte[] wanted) {
        return bytes -> bytes != null && Arrays.equals(bytes, wanted);
    }

    /** The member at the pointer, written as its text (a string's own text, other values in JSON), equals the query. */
    private static Predicate<byte[]> jsonField(JsonPointer pointer, String text, boolean caseSensitive) {
        return bytes -> {
            if (!startsLikeContainer(bytes)) {
                return false;
            }
            JsonNode found;
            try {
                found = Json.mapper().readTree(bytes).at(pointer);
            } catch (IOException e) {
                return false;
            }
            if (found.isMissingNode()) {
                return false;
            }
            String value = found.isValueNode() ? found.asText() : found.toString();
            return caseSensitive ? value.equals(text) : value.equalsIgnoreCase(text);
        };
    }

    /** Only an object or an array has members to point at; anything else is skipped unparsed. */
    private static boolean startsLikeContainer(byte[] bytes) {
        if (bytes == null) {
            return false;
        }
        for (byte b : bytes) {
            if (b == '{' || b == '[') {
                return true;
            }
            if (b != ' ' && b != '\t' && b != '\n' && b != '\r') {
                return false;
            }
        }
        return false;
    }
}
