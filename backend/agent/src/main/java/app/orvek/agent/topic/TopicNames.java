package app.orvek.agent.topic;

import app.orvek.agent.error.BadRequest;
import app.orvek.agent.error.NotFound;
import java.util.regex.Pattern;

/** Kafka's rule for topic names: 1 to 249 of [a-zA-Z0-9._-], and not "." or "..". */
public final class TopicNames {
    private static final Pattern LEGAL = Pattern.compile("[a-zA-Z0-9._-]{1,249}");

    private TopicNames() {
    }

    public static boolean isLegal(String name) {
        return name != null && LEGAL.matcher(name).matches() && !name.equals(".") && !name.equals("..");
    }

    /** A name given for a new topic; a 400 when Kafka would refuse it. */
    static String requireLegal(String name, String field) {
        if (name == null || name.isEmpty()) {
            throw new BadRequest(field + " is required");
        }
        if (!isLegal(name)) {
            throw new BadRequest(field + " must be 1 to 249 characters of letters, digits, '.', '_' and '-', and not '.' or '..'");
        }
        return name;
    }

    public static NotFound notFound(String name) {
        return new NotFound("Topic " + name + " not found");
    }
}
