package app.orvek.agent.kafka;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertSame;
import static org.junit.jupiter.api.Assertions.assertTrue;

import app.orvek.agent.error.AgentException;
import app.orvek.agent.error.NotFound;
import java.util.concurrent.CompletionException;
import java.util.concurrent.ExecutionException;
import java.util.stream.Stream;
import javax.net.ssl.SSLHandshakeException;
import javax.security.auth.login.LoginException;
import org.apache.kafka.common.InvalidRecordException;
import org.apache.kafka.common.KafkaException;
import org.apache.kafka.common.config.ConfigException;
import org.apache.kafka.common.errors.GroupNotEmptyException;
import org.apache.kafka.common.errors.InvalidReplicationFactorException;
import org.apache.kafka.common.errors.RecordTooLargeException;
import org.apache.kafka.common.errors.SaslAuthenticationException;
import org.apache.kafka.common.errors.SslAuthenticationException;
import org.apache.kafka.common.errors.TimeoutException;
import org.apache.kafka.common.errors.TopicAuthorizationException;
import org.apache.kafka.common.errors.UnknownTopicOrPartitionException;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/** What the client throws, as the status and sentence a user gets; no broker needed. */
class KafkaFailuresTest {
    private static final String SERVERS = "b1:9092";

    static Stream<Arguments> failures() {
        return Stream.of(
                Arguments.of(new TimeoutException("Timed out waiting for a node assignment"), 504,
                        "No answer from b1:9092 within 10 s"),
                Arguments.of(new ExecutionException(new UnknownTopicOrPartitionException("This server does not host this topic-partition.")),
                        404, "does not host"),
                Arguments.of(new CompletionException(new GroupNotEmptyException("The group is not empty.")), 409, "not empty"),
                Arguments.of(new InvalidReplicationFactorException("Replication factor: 3 larger than available brokers: 1."),
                        400, "larger than available brokers"),
                Arguments.of(new ExecutionException(new RecordTooLargeException("The message is 2000100 bytes when serialized")),
                        400, "The record cannot be written: The message is 2000100 bytes"),
                Arguments.of(new InvalidRecordException("Compacted topic cannot accept message without key"), 400,
                        "The record cannot be written: Compacted topic"),
                Arguments.of(new TopicAuthorizationException("Not authorized to access topics: [orders]"), 403,
                        "The cluster refused: Not authorized"),
                Arguments.of(new SaslAuthenticationException("Authentication failed during authentication due to invalid credentials"),
                        502, "Authentication failed during authentication"),
                Arguments.of(new SslAuthenticationException("SSL handshake failed",
                        new SSLHandshakeException("PKIX path building failed\n\tat sun.security.ssl.Alert")), 502,
                        "TLS handshake with b1:9092 failed: PKIX path building failed"),
                // A client's constructor wraps what went wrong in words that say nothing; the cause is told instead.
                Arguments.of(new KafkaException("Failed to construct kafka consumer",
                        new ConfigException("Invalid value nope for configuration security.protocol")), 502,
                        "Cannot connect to b1:9092: Invalid value nope for configuration security.protocol"),
                Arguments.of(new KafkaException("Failed to create new KafkaAdminClient",
                        new KafkaException(new LoginException("Error reading token: response code 401, body <html>secret page</html>"))),
                        502, "token endpoint answered HTTP 401"),
                Arguments.of(new KafkaException("Unexpected error in fetch"), 502, "The cluster at b1:9092 failed: Unexpected error"),
                Arguments.of(new IllegalStateException("no route"), 502, "The call to b1:9092 failed: no route"));
    }

    @ParameterizedTest
    @MethodSource("failures")
    void eachFailureGetsItsStatusAndAnActionableSentence(Throwable failure, int status, String expected) {
        AgentException translated = KafkaFailures.translate(failure, SERVERS);
        assertEquals(status, translated.status(), translated.getMessage());
        assertTrue(translated.getMessage().contains(expected), translated.getMessage());
        // Neither a stack trace nor a page a token endpoint answered reaches the user.
        assertFalse(translated.getMessage().contains("\n"), translated.getMessage());
        assertFalse(translated.getMessage().contains("secret page"), translated.getMessage());
    }

    @Test
    void anAgentFailureGoesThroughUnchanged() {
        NotFound notFound = new NotFound("No cluster c-1");
        assertSame(notFound, KafkaFailures.translate(new ExecutionException(notFound), SERVERS));
    }

    @Test
    void anInterruptedCallKeepsTheThreadInterrupted() {
        AgentException translated = KafkaFailures.translate(new InterruptedException(), SERVERS);
        assertTrue(Thread.interrupted(), "the interrupt is kept for the caller");
        assertEquals(502, translated.status());
    }

    @Test
    void onlyTheRecordsOwnFailuresLetOtherRecordsGoOn() {
        assertTrue(KafkaFailures.isRecordsOwn(new ExecutionException(new RecordTooLargeException("too large"))));
        assertTrue(KafkaFailures.isRecordsOwn(new InvalidRecordException("no key")));
        assertFalse(KafkaFailures.isRecordsOwn(new TopicAuthorizationException("no rights")));
        assertFalse(KafkaFailures.isRecordsOwn(new TimeoutException("no answer")));
    }
}
