package app.orvek.agent.store;

/** How a cluster is reached; the names are Kafka's and the wire's. */
public enum SecurityProtocol {
    PLAINTEXT, SSL, SASL_PLAINTEXT, SASL_SSL;

    public boolean usesSasl() {
        return this == SASL_PLAINTEXT || this == SASL_SSL;
    }

    public boolean usesSsl() {
        return this == SSL || this == SASL_SSL;
    }
}
