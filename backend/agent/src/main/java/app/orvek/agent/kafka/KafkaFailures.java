package app.orvek.agent.kafka;

import app.orvek.agent.error.AgentException;
import app.orvek.agent.error.BadRequest;
import app.orvek.agent.error.ClusterTimeout;
import app.orvek.agent.error.ClusterUnreachable;
import app.orvek.agent.error.Conflict;
import app.orvek.agent.error.Forbidden;
import app.orvek.agent.error.NotFound;
import java.io.FileNotFoundException;
import java.nio.file.NoSuchFileException;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.CompletionException;
import java.util.concurrent.ExecutionException;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import javax.security.auth.login.LoginException;
import org.apache.kafka.common.InvalidRecordException;
import org.apache.kafka.common.KafkaException;
import org.apache.kafka.common.errors.AuthenticationException;
import org.apache.kafka.common.errors.AuthorizationException;
import org.apache.kafka.common.errors.GroupIdNotFoundException;
import org.apache.kafka.common.errors.GroupNotEmptyException;
import org.apache.kafka.common.errors.GroupSubscribedToTopicException;
import org.apache.kafka.common.errors.InvalidConfigurationException;
import org.apache.kafka.common.errors.InvalidPartitionsException;
import org.apache.kafka.common.errors.InvalidReplicationFactorException;
import org.apache.kafka.common.errors.InvalidRequestException;
import org.apache.kafka.common.errors.InvalidTopicException;
import org.apache.kafka.common.errors.PolicyViolationException;
import org.apache.kafka.common.errors.RecordTooLargeException;
import org.apache.kafka.common.errors.SaslAuthenticationException;
import org.apache.kafka.common.errors.SslAuthenticationException;
import org.apache.kafka.common.errors.TimeoutException;
import org.apache.kafka.common.errors.TopicExistsException;
import org.apache.kafka.common.errors.UnknownMemberIdException;
import org.apache.kafka.common.errors.UnknownTopicOrPartitionException;

/** Turns what the Kafka client throws into the agent's failures, with a sentence a user can act on. */
public final class KafkaFailures {
    /** The client's wrapping that tells nothing about the cause. */
    private static final Pattern GENERIC = Pattern.compile("Failed to create new \\w*Client|Failed to construct kafka \\w+");
    /** Kafka's text for a refused token request; the status comes before the endpoint's answer. */
    private static final Pattern TOKEN_STATUS = Pattern.compile("response code (\\d{3})");
    /** A network failure at the head of the login failure's text: exception names only, then its message. */
    private static final Pattern TOKEN_UNREACHABLE =
            Pattern.compile("^(?:[\\w.$]+: )*?(?:java\\.net|javax\\.net\\.ssl)\\.(\\w+): ([^\\r\\n]*)");

    private KafkaFailures() {
    }

    public static AgentException translate(Throwable failure, String bootstrapServers) {
        Throwable e = unwrap(failure);
        if (e instanceof AgentException agent) {
            return agent;
        }
        if (e instanceof TimeoutException || e instanceof java.util.concurrent.TimeoutException) {
            return timeout(bootstrapServers);
        }
        if (e instanceof SslAuthenticationException) {
            return new ClusterUnreachable("TLS handshake with " + bootstrapServers + " failed: " + innermostMessage(e), e);
        }
        if (e instanceof SaslAuthenticationException || e instanceof AuthenticationException) {
            String reason = rootMessage(e);
            return new ClusterUnreachable(reason.startsWith("Authentication failed") ? reason : "Authentication failed: " + reason, e);
        }
        if (e instanceof UnknownTopicOrPartitionException) {
            return new NotFound(e.getMessage(), e);
        }
        if (e instanceof GroupIdNotFoundException) {
            return new NotFound(e.getMessage(), e);
        }
        // The group is in use: Kafka changes a group's offsets or deletes it only while it has no members.
        if (e instanceof TopicExistsException
                || e instanceof GroupNotEmptyException
                || e instanceof UnknownMemberIdException
                || e instanceof GroupSubscribedToTopicException) {
            return new Conflict(e.getMessage(), e);
        }
        // Both derive from the client's invalid-configuration failure, so they are told apart first.
        if (isRecordsOwn(e)) {
            return new BadRequest("The record cannot be written: " + e.getMessage(), e);
        }
        if (e instanceof AuthorizationException) {
            return new Forbidden("The cluster refused: " + e.getMessage(), e);
        }
        if (e instanceof InvalidTopicException
                || e instanceof InvalidPartitionsException
                || e instanceof InvalidReplicationFactorException
                || e instanceof InvalidConfigurationException
                || e instanceof InvalidRequestException
                || e instanceof PolicyViolationException) {
            return new BadRequest(e.getMessage(), e);
        }
        if (e instanceof InterruptedException) {
            Thread.currentThread().interrupt();
            return new ClusterUnreachable("The call to " + bootstrapServers + " was interrupted", e);
        }
        if (e instanceof KafkaException && e.getMessage() != null && GENERIC.matcher(e.getMessage()).matches()) {
            return new ClusterUnreachable("Cannot connect to " + bootstrapServers + ": " + rootMessage(e), e);
        }
        if (e instanceof KafkaException) {
            return new ClusterUnreachable("The cluster at " + bootstrapServers + " failed: " + rootMessage(e), e);
        }
        return new ClusterUnreachable("The call to " + bootstrapServers + " failed: " + rootMessage(e), e);
    }

    /** True when the cluster refused the client's login (SASL or TLS): trying again at once cannot help. */
    public static boolean isRefusedLogin(Throwable failure) {
        return unwrap(failure) instanceof AuthenticationException;
    }

    /** True when the record itself is at fault (too large, malformed), not the cluster: other records may still go. */
    public static boolean isRecordsOwn(Throwable failure) {
        Throwable e = unwrap(failure);
        return e instanceof RecordTooLargeException || e instanceof InvalidRecordException;
    }

    public static ClusterTimeout timeout(String bootstrapServers) {
        return new ClusterTimeout("No answer from " + bootstrapServers + " within "
                + Deadline.CLUSTER_CALL.toSeconds() + " s: the cluster is unreachable or not responding");
    }

    /** A client whose construction (and login) did not end in time. */
    public static ClusterTimeout connectTimeout(String bootstrapServers) {
        return new ClusterTimeout("Connecting to " + bootstrapServers + " did not finish within "
                + Deadline.CLUSTER_CALL.toSeconds() + " s (login or token endpoint not answering)");
    }

    private static Throwable unwrap(Throwable e) {
        Throwable current = e;
        while ((current instanceof ExecutionException || current instanceof CompletionException)
                && current.getCause() != null) {
            current = current.getCause();
        }
        return current;
    }

    /** The deepest message of the chain; for TLS it names the actual verdict (e.g. no trusted certificate path). */
    private static String innermostMessage(Throwable e) {
        String message = e.getMessage();
        for (Throwable cause = e.getCause(); cause != null && cause != cause.getCause(); cause = cause.getCause()) {
            if (cause.getMessage() != null && !cause.getMessage().isBlank()) {
                message = cause.getMessage();
            }
        }
        return message == null ? e.getClass().getSimpleName() : firstLine(message);
    }

    /**
     * A failed OAuth token request, told by the endpoint's status or the network failure alone. Kafka
     * puts the endpoint's answer into its text; passing that on would let any caller read pages the
     * agent can reach. Null when the failure is not a token request's (only that login can fail
     * before the broker is asked).
     */
    private static String tokenRequestFailure(Throwable e) {
        for (Throwable cause = e; cause != null; cause = cause.getCause() == cause ? null : cause.getCause()) {
            if (cause instanceof LoginException) {
                String text = cause.getMessage() == null ? "" : cause.getMessage();
                Matcher status = TOKEN_STATUS.matcher(text);
                if (status.find()) {
                    return "token endpoint answered HTTP " + status.group(1);
                }
                Matcher unreachable = TOKEN_UNREACHABLE.matcher(text);
                if (unreachable.find()) {
                    return "token endpoint could not be reached (" + unreachable.group(1) + ": " + unreachable.group(2) + ")";
                }
                return "token endpoint answered without a usable access token";
            }
        }
        return null;
    }

    /** Some client failures carry a whole stack trace in their message; a user needs only its first line. */
    private static String firstLine(String message) {
        if (message == null) {
            return null;
        }
        int end = message.indexOf('\n');
        return (end < 0 ? message : message.substring(0, end)).trim();
    }

    /**
     * The messages of the cause chain that add something, innermost last: they name the actual
     * cause (bad password, unknown CA, missing file) under the client's generic wrapping.
     */
    private static String rootMessage(Throwable e) {
        String tokenFailure = tokenRequestFailure(e);
        if (tokenFailure != null) {
            return tokenFailure;
        }
        List<String> parts = new ArrayList<>();
        for (Throwable cause = e; cause != null; cause = cause.getCause() == cause ? null : cause.getCause()) {
            String message = firstLine(cause.getMessage());
            if (cause instanceof NoSuchFileException || cause instanceof FileNotFoundException) {
                message = "file not found: " + message;
            } else if (message == null || message.isBlank() || GENERIC.matcher(message).matches()) {
                continue;
            }
            String text = message;
            if (parts.stream().noneMatch(p -> p.contains(text))) {
                parts.add(text);
            }
        }
        return parts.isEmpty() ? e.getClass().getSimpleName() : String.join(": ", parts);
    }
}
