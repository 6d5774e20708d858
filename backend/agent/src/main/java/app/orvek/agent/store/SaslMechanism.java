package app.orvek.agent.store;

/** SASL mechanisms by their wire code, each with the name Kafka's client knows it by. */
public enum SaslMechanism {
    PLAIN("PLAIN"),
    SCRAM_SHA_256("SCRAM-SHA-256"),
    SCRAM_SHA_512("SCRAM-SHA-512"),
    OAUTHBEARER("OAUTHBEARER");

    private final String kafkaName;

    SaslMechanism(String kafkaName) {
        this.kafkaName = kafkaName;
    }

    public String kafkaName() {
        return kafkaName;
    }

    /** True for the mechanisms that log in with a user name and password. */
    public boolean usesPassword() {
        return this != OAUTHBEARER;
    }
}
