package app.orvek.agent.store;

import java.time.Instant;

/**
 * A registered cluster with its credentials in the clear, as held in memory only. Its text form
 * leaves the credentials out so that it can never put them into a log line.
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
        String saslPassword,
        String oauthTokenEndpoint,
        String oauthClientId,
        String oauthClientSecret,
        String oauthScope,
        String sslTruststoreLocation,
        String sslTruststorePassword,
        String sslKeystoreLocation,
        String sslKeystorePassword,
        String sslKeyPassword,
        Instant createdAt,
        String createdBy,
        String schemaRegistryUrl,
        String schemaRegistryUsername,
        String schemaRegistryPassword) {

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
