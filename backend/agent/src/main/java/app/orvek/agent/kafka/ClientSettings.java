package app.orvek.agent.kafka;

import app.orvek.agent.store.Registration;
import java.util.Locale;
import java.util.Properties;
import org.apache.kafka.clients.CommonClientConfigs;
import org.apache.kafka.clients.admin.AdminClientConfig;
import org.apache.kafka.clients.consumer.ConsumerConfig;
import org.apache.kafka.clients.producer.ProducerConfig;
import org.apache.kafka.common.config.SaslConfigs;
import org.apache.kafka.common.config.SslConfigs;
import org.apache.kafka.common.serialization.ByteArrayDeserializer;
import org.apache.kafka.common.serialization.ByteArraySerializer;

/**
 * Kafka client settings built from a registration's fields only: users cannot pass arbitrary
 * client properties, so no setting can load classes, read files or call URLs beyond what the
 * registration's own fields name.
 */
public final class ClientSettings {
    private static final int CALL_MS = (int) Deadline.CLUSTER_CALL.toMillis();

    private ClientSettings() {
    }

    public static Properties admin(Registration r) {
        Properties p = common(r, "orvek-admin");
        // Backstop for calls made without an explicit deadline.
        p.put(AdminClientConfig.DEFAULT_API_TIMEOUT_MS_CONFIG, CALL_MS);
        // Describing a classic consumer group is a retry: the newer request is refused first, then the
        // older one is sent after this back-off; at the default 100 ms every group page would wait that long.
        p.put(CommonClientConfigs.RETRY_BACKOFF_MS_CONFIG, 10);
        return p;
    }

    /** For assign-only reads: no group, no commits, nothing visible among the cluster's consumer groups. */
    public static Properties consumer(Registration r) {
        Properties p = common(r, "orvek-reader");
        p.put(ConsumerConfig.KEY_DESERIALIZER_CLASS_CONFIG, ByteArrayDeserializer.class.getName());
        p.put(ConsumerConfig.VALUE_DESERIALIZER_CLASS_CONFIG, ByteArrayDeserializer.class.getName());
        // Browsing must not commit offsets on anyone's behalf.
        p.put(ConsumerConfig.ENABLE_AUTO_COMMIT_CONFIG, false);
        // Reading a topic that does not exist must not create it.
        p.put(ConsumerConfig.ALLOW_AUTO_CREATE_TOPICS_CONFIG, false);
        // Bounds position look-ups and metadata waits of the consumer's blocking calls.
        p.put(ConsumerConfig.DEFAULT_API_TIMEOUT_MS_CONFIG, CALL_MS);
        return p;
    }

    public static Properties producer(Registration r) {
        Properties p = common(r, "orvek-producer");
        p.put(ProducerConfig.KEY_SERIALIZER_CLASS_CONFIG, ByteArraySerializer.class.getName());
        p.put(ProducerConfig.VALUE_SERIALIZER_CLASS_CONFIG, ByteArraySerializer.class.getName());
        // A produced record is reported written only once all in-sync replicas have it.
        p.put(ProducerConfig.ACKS_CONFIG, "all");
        // One record per request from a person: send at once.
        p.put(ProducerConfig.LINGER_MS_CONFIG, 0);
        // send() blocks for metadata at most this long; the whole delivery must end within the call bound.
        p.put(ProducerConfig.MAX_BLOCK_MS_CONFIG, CALL_MS);
        p.put(ProducerConfig.REQUEST_TIMEOUT_MS_CONFIG, CALL_MS - 2_000);
        p.put(ProducerConfig.DELIVERY_TIMEOUT_MS_CONFIG, CALL_MS);
        return p;
    }

    private static Properties common(Registration r, String clientId) {
        Properties p = new Properties();
        p.put(CommonClientConfigs.BOOTSTRAP_SERVERS_CONFIG, r.bootstrapServers());
        p.put(CommonClientConfigs.CLIENT_ID_CONFIG, clientId);
        p.put(CommonClientConfigs.SECURITY_PROTOCOL_CONFIG, r.securityProtocol().name());
        // Fail a dead address quickly so retries still fit inside the per-request deadline.
        p.put(CommonClientConfigs.SOCKET_CONNECTION_SETUP_TIMEOUT_MS_CONFIG, 3_000);
        p.put(CommonClientConfigs.SOCKET_CONNECTION_SETUP_TIMEOUT_MAX_MS_CONFIG, 5_000);
        // Retry soon after a refused connection, so a broker that is just starting is found quickly.
        p.put(CommonClientConfigs.RECONNECT_BACKOFF_MAX_MS_CONFIG, 1_000);
        p.put(CommonClientConfigs.RETRY_BACKOFF_MAX_MS_CONFIG, 1_000);
        p.put(CommonClientConfigs.REQUEST_TIMEOUT_MS_CONFIG, CALL_MS - 2_000);
        if (r.securityProtocol().usesSasl() && r.saslMechanism() != null) {
            sasl(r, p);
        }
        if (r.securityProtocol().usesSsl()) {
            ssl(r, p);
        }
        return p;
    }

    private static void sasl(Registration r, Properties p) {
        p.put(SaslConfigs.SASL_MECHANISM, r.saslMechanism().kafkaName());
        switch (r.saslMechanism()) {
            case PLAIN -> p.put(SaslConfigs.SASL_JAAS_CONFIG,
                    jaas("org.apache.kafka.common.security.plain.PlainLoginModule", r.saslUsername(), r.saslPassword()));
            case SCRAM_SHA_256, SCRAM_SHA_512 -> p.put(SaslConfigs.SASL_JAAS_CONFIG,
                    jaas("org.apache.kafka.common.security.scram.ScramLoginModule", r.saslUsername(), r.saslPassword()));
            case OAUTHBEARER -> oauth(r, p);
        }
    }

    /** Client-credentials flow against the registered token endpoint (allowed by {@link OauthUrlAllowList}). */
    private static void oauth(Registration r, Properties p) {
        p.put(SaslConfigs.SASL_JAAS_CONFIG, "org.apache.kafka.common.security.oauthbearer.OAuthBearerLoginModule required;");
        p.put(SaslConfigs.SASL_LOGIN_CALLBACK_HANDLER_CLASS,
                "org.apache.kafka.common.security.oauthbearer.OAuthBearerLoginCallbackHandler");
        p.put(SaslConfigs.SASL_OAUTHBEARER_JWT_RETRIEVER_CLASS,
                "org.apache.kafka.common.security.oauthbearer.ClientCredentialsJwtRetriever");
        // Checked again here: a registration saved by an older agent may name a plain http endpoint elsewhere.
        p.put(SaslConfigs.SASL_OAUTHBEARER_TOKEN_ENDPOINT_URL, TokenEndpoint.validated(r.oauthTokenEndpoint()));
        putIfPresent(p, SaslConfigs.SASL_OAUTHBEARER_CLIENT_CREDENTIALS_CLIENT_ID, r.oauthClientId());
        putIfPresent(p, SaslConfigs.SASL_OAUTHBEARER_CLIENT_CREDENTIALS_CLIENT_SECRET, r.oauthClientSecret());
        putIfPresent(p, SaslConfigs.SASL_OAUTHBEARER_SCOPE, r.oauthScope());
        // The token endpoint is called from client constructors: bound each attempt and the retries.
        p.put(SaslConfigs.SASL_LOGIN_CONNECT_TIMEOUT_MS, 5_000);
        p.put(SaslConfigs.SASL_LOGIN_READ_TIMEOUT_MS, 5_000);
        p.put(SaslConfigs.SASL_LOGIN_RETRY_BACKOFF_MAX_MS, 2_000);
    }

    private static void ssl(Registration r, Properties p) {
        // Told plainly before the client reads them; the file may have changed since it was saved.
        StoreFiles.requireUsable(r.sslTruststoreLocation(), "sslTruststoreLocation");
        StoreFiles.requireUsable(r.sslKeystoreLocation(), "sslKeystoreLocation");
        if (r.sslTruststoreLocation() != null) {
            p.put(SslConfigs.SSL_TRUSTSTORE_LOCATION_CONFIG, r.sslTruststoreLocation());
            p.put(SslConfigs.SSL_TRUSTSTORE_TYPE_CONFIG, storeType(r.sslTruststoreLocation()));
            putIfPresent(p, SslConfigs.SSL_TRUSTSTORE_PASSWORD_CONFIG, r.sslTruststorePassword());
        }
        if (r.sslKeystoreLocation() != null) {
            p.put(SslConfigs.SSL_KEYSTORE_LOCATION_CONFIG, r.sslKeystoreLocation());
            p.put(SslConfigs.SSL_KEYSTORE_TYPE_CONFIG, storeType(r.sslKeystoreLocation()));
            putIfPresent(p, SslConfigs.SSL_KEYSTORE_PASSWORD_CONFIG, r.sslKeystorePassword());
            putIfPresent(p, SslConfigs.SSL_KEY_PASSWORD_CONFIG, r.sslKeyPassword());
        }
    }

    /** The store type named by the file's extension; JKS otherwise, which also reads PKCS12 files. */
    public static String storeType(String location) {
        String lower = location.toLowerCase(Locale.ROOT);
        if (lower.endsWith(".p12") || lower.endsWith(".pfx") || lower.endsWith(".pkcs12")) {
            return "PKCS12";
        }
        if (lower.endsWith(".pem") || lower.endsWith(".crt")) {
            return "PEM";
        }
        return "JKS";
    }

    private static String jaas(String module, String username, String password) {
        return module + " required username=" + quote(username) + " password=" + quote(password) + ";";
    }

    /** A JAAS option value: quoted, with quote, backslash and line breaks escaped so no text can end it early. */
    static String quote(String value) {
        String text = value == null ? "" : value;
        StringBuilder out = new StringBuilder("\"");
        for (char c : text.toCharArray()) {
            switch (c) {
                case '\\' -> out.append("\\\\");
                case '"' -> out.append("\\\"");
                case '\n' -> out.append("\\n");
                case '\r' -> out.append("\\r");
                default -> out.append(c);
            }
        }
        return out.append('"').toString();
    }

    private static void putIfPresent(Properties p, String key, String value) {
        if (value != null) {
            p.put(key, value);
        }
    }
}
