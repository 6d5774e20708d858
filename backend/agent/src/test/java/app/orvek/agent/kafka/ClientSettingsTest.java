package app.orvek.agent.kafka;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;

import app.orvek.agent.error.BadRequest;
import app.orvek.agent.store.Registration;
import app.orvek.agent.store.SaslMechanism;
import app.orvek.agent.store.SecurityProtocol;
import java.time.Instant;
import java.util.List;
import java.util.Map;
import java.util.Properties;
import javax.security.auth.login.AppConfigurationEntry;
import org.apache.kafka.common.config.SaslConfigs;
import org.apache.kafka.common.config.types.Password;
import org.apache.kafka.common.security.JaasContext;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.ValueSource;

class ClientSettingsTest {

    /** A credential must reach the login module as typed, never end the JAAS text early or add options. */
    @ParameterizedTest
    @ValueSource(strings = {
            "plain",
            "with \"quotes\"",
            "back\\slash\\",
            "ends early\"; debug=\"true",
            "line\nbreak",
            "semi;colon and spaces ",
            "ünïcødé ✓"})
    void credentialsSurviveJaasQuoting(String secret) {
        Properties p = ClientSettings.admin(sasl(SaslMechanism.SCRAM_SHA_512, secret, secret));
        List<AppConfigurationEntry> entries = JaasContext.loadClientContext(
                Map.of(SaslConfigs.SASL_JAAS_CONFIG, new Password((String) p.get(SaslConfigs.SASL_JAAS_CONFIG))))
                .configurationEntries();
        assertEquals(1, entries.size());
        Map<String, ?> options = entries.get(0).getOptions();
        assertEquals(Map.of("username", secret, "password", secret), options);
    }

    @Test
    void consumersAreInvisibleToConsumerGroupsAndCreateNoTopics() {
        Properties p = ClientSettings.consumer(sasl(SaslMechanism.PLAIN, "u", "p"));
        assertFalse(p.containsKey("group.id"));
        assertEquals(false, p.get("enable.auto.commit"));
        assertEquals(false, p.get("allow.auto.create.topics"));
        assertEquals("PLAIN", p.get("sasl.mechanism"));
    }

    @Test
    void oauthUsesTheClientCredentialsFlowAgainstTheRegisteredEndpoint() {
        Registration r = new Registration("id", "n", "b:9093", null, "", SecurityProtocol.SASL_SSL, SaslMechanism.OAUTHBEARER,
                null, null, "https://idp.example/token", "client", "secret", "kafka", null, null, null, null, null,
                Instant.now(), null, null, null, null);
        Properties p = ClientSettings.producer(r);
        assertEquals("OAUTHBEARER", p.get("sasl.mechanism"));
        assertEquals("https://idp.example/token", p.get("sasl.oauthbearer.token.endpoint.url"));
        assertEquals("org.apache.kafka.common.security.oauthbearer.ClientCredentialsJwtRetriever",
                p.get("sasl.oauthbearer.jwt.retriever.class"));
        assertEquals("client", p.get("sasl.oauthbearer.client.credentials.client.id"));
        assertEquals("kafka", p.get("sasl.oauthbearer.scope"));
    }

    @Test
    void aMissingStoreFileIsABadRequestBeforeAnyClientIsBuilt() {
        Registration r = new Registration("id", "n", "b:9094", null, "", SecurityProtocol.SSL, null,
                null, null, null, null, null, null, "/no/such/truststore.p12", "pw", null, null, null, Instant.now(), null, null, null, null);
        assertThrows(BadRequest.class, () -> ClientSettings.admin(r));
    }

    private static Registration sasl(SaslMechanism mechanism, String user, String password) {
        return new Registration("id", "n", "b:9093", null, "", SecurityProtocol.SASL_PLAINTEXT, mechanism,
                user, password, null, null, null, null, null, null, null, null, null, Instant.now(), null, null, null, null);
    }
}
