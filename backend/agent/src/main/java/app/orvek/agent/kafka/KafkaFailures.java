package app.orvek.agent.kafka;

import app.orvek.agent.error.AgentException;
import app.orvek.agent.error.BadRequest;
import app.orvek.agent.error.ClusterTimeout;
import app.orvek.agent.error.ClusterUnreachable;
import app.orvek.agent.error.Conflict;
import app.orvek.agent.error.Forbidden;
import app.orvek.agent.error.NotFound;
import java.util.concurrent.CompletionException;
import java.util.concurrent.ExecutionException;
import org.apache.kafka.common.KafkaException;
import org.apache.kafka.common.errors.AuthenticationException;
import org.apache.kafka.common.errors.AuthorizationException;
import org.apache.kafka.common.errors.InvalidConfigurationException;
import org.apache.kafka.common.errors.InvalidPartitionsException;
import org.apache.kafka.common.errors.InvalidReplicationFactorException;
import org.apache.kafka.common.errors.InvalidRequestException;
import org.apache.kafka.common.errors.InvalidTopicException;
import org.apache.kafka.common.errors.PolicyViolationException;
import org.apache.kafka.common.errors.SaslAuthenticationException;
import org.apache.kafka.common.errors.SslAuthenticationException;
import org.apache.kafka.common.errors.TimeoutException;
import org.apache.kafka.common.errors.TopicExistsException;
import org.apache.kafka.common.errors.UnknownTopicOrPartitionException;

/** Turns what the Kafka client throws into the agent's failures, with a sentence a user can act on. */
public final class KafkaFailures {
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
            return new ClusterUnreachable("TLS handshake with " + bootstrapServers + " failed: " + rootMessage(e), e);
        }
        if (e instanceof SaslAuthenticationException || e instanceof AuthenticationException) {
            return new ClusterUnreachable("Authentication failed: " + rootMessage(e), e);
        }
        if (e instanceof UnknownTopicOrPartitionException) {
            return new NotFound(e.getMessage(), e);
        }
        if (e instanceof TopicExistsException) {
            return new Conflict(e.getMessage(), e);
        }
        if (e instanceof InvalidTopicException
                || e instanceof InvalidPartitionsException
                || e instanceof InvalidReplicationFactorException
                || e instanceof InvalidConfigurationException
                || e instanceof InvalidRequestException
                || e instanceof PolicyViolationException) {
            return new BadRequest(e.getMessage(), e);
        }
        if (e instanceof AuthorizationException) {
            return new Forbidden("The cluster refused: " + e.getMessage(), e);
        }
        if (e instanceof InterruptedException) {
            Thread.currentThread().interrupt();
            return new ClusterUnreachable("The call to " + bootstrapServers + " was interrupted", e);
        }
        if (e instanceof KafkaException) {
            return new ClusterUnreachable("The cluster at " + bootstrapServers + " failed: " + rootMessage(e), e);
        }
        return new ClusterUnreachable("The call to " + bootstrapServers + " failed: " + rootMessage(e), e);
    }

    public static ClusterTimeout timeout(String bootstrapServers) {
        return new ClusterTimeout("No answer from " + bootstrapServers + " within "
                + Deadline.CLUSTER_CALL.toSeconds() + " s: the cluster is unreachable or not responding");
    }

    private static Throwable unwrap(Throwable e) {
        Throwable current = e;
        while ((current instanceof ExecutionException || current instanceof CompletionException)
                && current.getCause() != null) {
            current = current.getCause();
        }
        return current;
    }

    /** The innermost message, which names the actual cause (bad password, unknown CA, refused connection). */
    static String rootMessage(Throwable e) {
        String message = e.getMessage();
        for (Throwable cause = e.getCause(); cause != null && cause != cause.getCause(); cause = cause.getCause()) {
            if (cause.getMessage() != null && !cause.getMessage().isBlank()) {
                message = cause.getMessage();
            }
        }
        return message == null || message.isBlank() ? e.getClass().getSimpleName() : message;
    }
}
