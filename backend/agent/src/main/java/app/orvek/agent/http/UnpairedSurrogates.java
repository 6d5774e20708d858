package app.orvek.agent.http;

import app.orvek.agent.error.BadRequest;
import com.fasterxml.jackson.core.JsonParser;
import com.fasterxml.jackson.core.JsonProcessingException;
import com.fasterxml.jackson.core.JsonStreamContext;
import com.fasterxml.jackson.core.JsonToken;
import java.io.IOException;
import java.util.ArrayDeque;
import java.util.Deque;

/**
 * Finds text in a JSON body that has no UTF-8 form: an unpaired UTF-16 surrogate ("\ud800" written
 * alone), which would be stored or sent as "?". Every member name and text value is checked, at any
 * depth, so that no field can let one through.
 */
final class UnpairedSurrogates {
    private UnpairedSurrogates() {
    }

    /** Refuses the body with a 400 naming the member; malformed JSON is left for the mapping to report. */
    static void refuse(byte[] json) {
        try (JsonParser parser = Json.mapper().createParser(json)) {
            for (JsonToken token = parser.nextToken(); token != null; token = parser.nextToken()) {
                if (token == JsonToken.VALUE_STRING) {
                    checkText(parser.getText(), member(parser.getParsingContext()) + " contains");
                } else if (token == JsonToken.FIELD_NAME) {
                    checkText(parser.currentName(), container(parser.getParsingContext()) + " has a key with");
                }
            }
        } catch (JsonProcessingException e) {
            // The parser itself refuses an unpaired surrogate in a member name ("... surrogate ... in field name").
            String problem = e.getOriginalMessage();
            if (problem.contains("surrogate") && problem.contains("field name") && e.getProcessor() instanceof JsonParser parser) {
                throw new BadRequest(container(parser.getParsingContext()) + " has a key with an unpaired UTF-16 surrogate");
            }
        } catch (IOException e) {
            // Reported when the body is mapped.
        }
    }

    private static void checkText(String text, String where) {
        for (int i = 0; i < text.length(); i++) {
            char c = text.charAt(i);
            if (Character.isHighSurrogate(c) && i + 1 < text.length() && Character.isLowSurrogate(text.charAt(i + 1))) {
                i++;
            } else if (Character.isSurrogate(c)) {
                throw new BadRequest(String.format("%s an unpaired UTF-16 surrogate (U+%04X); text must be valid Unicode", where, (int) c));
            }
        }
    }

    /** The member being read, in the words of the other 400s: "configs.k", "headers[0].key". */
    private static String member(JsonStreamContext context) {
        Deque<String> parts = new ArrayDeque<>();
        for (JsonStreamContext c = context; c != null && !c.inRoot(); c = c.getParent()) {
            parts.push(c.inArray() ? "[" + c.getCurrentIndex() + "]" : "." + c.getCurrentName());
        }
        String path = String.join("", parts);
        return path.isEmpty() ? "The body" : path.startsWith(".") ? path.substring(1) : path;
    }

    /** The object that holds the member name being read. */
    private static String container(JsonStreamContext context) {
        return member(context.getParent());
    }
}
