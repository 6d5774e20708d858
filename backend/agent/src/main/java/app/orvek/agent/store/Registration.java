package app.orvek.agent.store;

import java.time.Instant;

/**
 * A registered cluster with its credentials in the clear, as held in memory only. Its text form
 * leaves the credentials out so that it can never put them into a log line. Its fields are the
 * stored columns, in order (see {@link RegistrationColumns}).
 */
public record Registration(
        String id,
        String name,
        String bootstrapServers,
        String description,
        String color,
        SecurityProtocol securityProtocol,
        SaslMechanism saslMechanism,
        String saslUsername,
        @Secret String saslPassword,
        String oauthTokenEndpoint,
        String oauthClientId,
        @Secret String oauthClientSecret,
        String oauthScope,
        String sslTruststoreLocation,
        @Secret String sslTruststorePassword,
        String sslKeystoreLocation,
        @Secret String sslKeystorePassword,
        @Secret String sslKeyPassword,
        Instant createdAt,
        String createdBy,
        String schemaRegistryUrl,
        String schemaRegistryUsername,
        @Secret String schemaRegistryPassword) {

    public boolean usesSaslPassword() {
        return securityProtocol.usesSasl() && saslMechanism != null && saslMechanism.usesPassword();
    }

    public boolean usesOauth() {
        return securityProtocol.usesSasl() && saslMechanism == SaslMechanism.OAUTHBEARER;
    }

    public boolean usesSchemaRegistry() {
        return schemaRegistryUrl != null;
    }

    @Override
    public String toString() {
        return "Registration[id=" + id + ", name=" + name + ", bootstrapServers=" + bootstrapServers
                + ", securityProtocol=" + securityProtocol + ", saslMechanism=" + saslMechanism + "]";
    }
}
