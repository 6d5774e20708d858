package app.orvek.agent.cluster;

import app.orvek.agent.store.Registration;

/** A registration as the agent answers it: no credential, only flags telling which are stored; times in ISO 8601. */
public record Cluster(
        String id,
        String name,
        String bootstrapServers,
        String description,
        String color,
        String securityProtocol,
        String saslMechanism,
        String oauthTokenEndpoint,
        String oauthScope,
        String sslTruststoreLocation,
        String sslKeystoreLocation,
        String createdAt,
        String createdBy,
        boolean hasSaslCredentials,
        boolean hasOauthCredentials,
        boolean hasSslKeystore,
        boolean hasSslTruststorePassword,
        boolean hasSslKeyPassword,
        String schemaRegistryUrl,
        boolean hasSchemaRegistryCredentials) {

    public static Cluster of(Registration r) {
        return new Cluster(
                r.id(),
                r.name(),
                r.bootstrapServers(),
                r.description(),
                r.color(),
                r.securityProtocol().name(),
                r.saslMechanism() == null ? null : r.saslMechanism().name(),
                r.oauthTokenEndpoint(),
                r.oauthScope(),
                r.sslTruststoreLocation(),
                r.sslKeystoreLocation(),
                r.createdAt().toString(),
                r.createdBy(),
                r.saslUsername() != null && r.saslPassword() != null,
                r.oauthClientId() != null && r.oauthClientSecret() != null,
                r.sslKeystoreLocation() != null && r.sslKeystorePassword() != null,
                r.sslTruststorePassword() != null,
                r.sslKeyPassword() != null,
                r.schemaRegistryUrl(),
                r.schemaRegistryUsername() != null && r.schemaRegistryPassword() != null);
    }
}
