package app.orvek.agent.cluster;

/** Body of create, update and the connection test of unsaved settings. */
public record ClusterRequest(
        String name,
        String bootstrapServers,
        String description,
        String color,
        String securityProtocol,
        String saslMechanism,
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
        String schemaRegistryUrl,
        String schemaRegistryUsername,
        String schemaRegistryPassword) {

    @Override
    public String toString() {
        return "ClusterRequest[name=" + name + ", bootstrapServers=" + bootstrapServers
                + ", securityProtocol=" + securityProtocol + ", saslMechanism=" + saslMechanism + "]";
    }
}
