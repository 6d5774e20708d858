package app.orvek.faults;

import com.fasterxml.jackson.databind.JsonNode;
import com.fasterxml.jackson.databind.ObjectMapper;
import java.util.ArrayList;
import java.util.List;

/** Collects every answer that breaks the bad-input rules, so one run lists all of them at once. */
final class Verdict {
    private static final ObjectMapper JSON = new ObjectMapper();

    private final List<String> violations = new ArrayList<>();

    /**
     * A bad input may be refused (4xx with a JSON {@code message} and {@code error}) or, where it
     * happens to be valid, accepted; it must never get a 5xx or leak a stack trace.
     */
    void check(String what, int status, String contentType, String body) {
        String problem = null;
        if (status >= 500) {
            problem = "server error";
        } else if (body.contains("\tat ") || body.contains("Exception") || body.contains("org.eclipse.jetty")) {
            problem = "internals in the answer";
        } else if (status >= 400 && !hasMessage(contentType, body)) {
            problem = "no JSON {message, error}";
        }
        if (problem != null) {
            String shown = body.length() > 300 ? body.substring(0, 300) + "…" : body;
            violations.add(problem + ": " + what + " → " + status + " " + shown);
        }
    }

    void failed(String what, Exception e) {
        violations.add("no answer: " + what + " → " + e);
    }

    private static boolean hasMessage(String contentType, String body) {
        if (!contentType.startsWith("application/json")) {
            return false;
        }
        try {
            JsonNode json = JSON.readTree(body);
            return json.path("message").isTextual() && !json.path("message").asText().isBlank()
                    && json.path("error").isTextual();
        } catch (Exception e) {
            return false;
        }
    }

    List<String> violations() {
        return violations;
    }
}
