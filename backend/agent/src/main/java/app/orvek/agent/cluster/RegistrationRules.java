package app.orvek.agent.cluster;

import app.orvek.agent.error.BadRequest;
import app.orvek.agent.kafka.StoreFiles;
import app.orvek.agent.kafka.TokenEndpoint;
import app.orvek.agent.schema.RegistryUrl;
import app.orvek.agent.store.Registration;
import app.orvek.agent.store.SaslMechanism;
import app.orvek.agent.store.SecurityProtocol;
import java.time.Instant;
import java.util.Arrays;
import java.util.Locale;
import java.util.Objects;
import java.util.Set;
import java.util.TreeSet;
import java.util.regex.Pattern;
import java.util.stream.Collectors;

/**
 * Turns a request into a registration: validates it, keeps stored credentials that arrive as null
 * (the form never shows them again) while the registration still points where they were typed for,
 * and drops whatever no longer applies to the chosen protocol and mechanism.
 */
final class RegistrationRules {
    private static final int MAX_NAME_LENGTH = 150;
    private static final int MAX_COLOR_LENGTH = 32;
    private static final int MAX_TEXT_LENGTH = 2_000;
    /** Secrets and file paths: a path may be as long as Linux allows (4096 bytes). */
    private static final int MAX_LONG_TEXT_LENGTH = 4_096;

    private static final Pattern HOST_PORT = Pattern.compile(
            "(?:\\[[0-9A-Fa-f:.]+\\]|[A-Za-z0-9_]([A-Za-z0-9_.-]*[A-Za-z0-9_])?):([0-9]{1,5})");

    private RegistrationRules() {
    }

    /** The registration to save; {@code previous} is null when creating. */
    static Registration forSave(ClusterRequest request, Registration previous, String id, Instant createdAt, String createdBy) {
        String name = trimmed(request.name());
        if (name == null) {
            throw new BadRequest("name is required");
        }
        atMost("name", name, MAX_NAME_LENGTH);
        return build(request, previous, id, name, createdAt, createdBy);
    }

    /** Settings for a connection test of an unsaved cluster: the name is not needed there. */
    static Registration forTest(ClusterRequest request) {
        String name = trimmed(request.name());
        return build(request, null, "connection-test", name == null ? "" : name, Instant.now(), null);
    }

    private static Registration build(ClusterRequest q, Registration previous, String id, String name,
                                      Instant createdAt, String createdBy) {
        requireLengths(q);
        String bootstrap = bootstrapServers(q.bootstrapServers());
        SecurityProtocol protocol = parse(SecurityProtocol.class, q.securityProtocol(), "securityProtocol");
        SaslMechanism mechanism = protocol.usesSasl() ? parse(SaslMechanism.class, q.saslMechanism(), "saslMechanism") : null;
        boolean userPass = mechanism != null && mechanism.usesPassword();
        boolean oauth = mechanism == SaslMechanism.OAUTHBEARER;
        boolean ssl = protocol.usesSsl();
        boolean hadUserPass = previous != null && previous.usesSaslPassword();
        boolean hadOauth = previous != null && previous.usesOauth();

        String endpoint = oauth ? TokenEndpoint.validated(q.oauthTokenEndpoint()) : null;
        String truststore = ssl ? trimmed(q.sslTruststoreLocation()) : null;
        String keystore = ssl ? trimmed(q.sslKeystoreLocation()) : null;
        StoreFiles.requireUsableIfPresent(truststore, "sslTruststoreLocation");
        StoreFiles.requireUsableIfPresent(keystore, "sslKeystoreLocation");
        // A secret stays only with the destination it was typed for: nobody may move a registration and collect it there.
        boolean moved = previous != null && !sameDestination(previous, bootstrap, ssl, endpoint, truststore, keystore);
        Registration stored = previous == null || moved ? null : previous;
        String registryUrl = RegistryUrl.validated(q.schemaRegistryUrl(), "schemaRegistryUrl");
        // The registry password, likewise, stays only with the registry (and the trust that protects it) it was typed for.
        boolean registryMoved = previous != null && (!Objects.equals(previous.schemaRegistryUrl(), registryUrl)
                || !Objects.equals(previous.sslTruststoreLocation(), truststore));
        Registration registryStored = previous == null || registryMoved ? null : previous;
        String registryUser = registryUrl == null ? null
                : kept(q.schemaRegistryUsername(), previous == null ? null : previous.schemaRegistryUsername());
        Registration next = new Registration(
                id,
                name,
                bootstrap,
                trimmed(q.description()),
                q.color() == null ? "" : q.color().trim(),
                protocol,
                mechanism,
                userPass ? kept(q.saslUsername(), hadUserPass ? previous.saslUsername() : null) : null,
                userPass ? secret(q.saslPassword(), stored == null ? null : stored.saslPassword()) : null,
                endpoint,
                oauth ? kept(q.oauthClientId(), hadOauth ? previous.oauthClientId() : null) : null,
                oauth ? secret(q.oauthClientSecret(), stored == null ? null : stored.oauthClientSecret()) : null,
                oauth ? trimmed(q.oauthScope()) : null,
                truststore,
                truststore != null ? secret(q.sslTruststorePassword(), stored == null ? null : stored.sslTruststorePassword()) : null,
                keystore,
                keystore != null ? secret(q.sslKeystorePassword(), stored == null ? null : stored.sslKeystorePassword()) : null,
                keystore != null ? secret(q.sslKeyPassword(), stored == null ? null : stored.sslKeyPassword()) : null,
                createdAt,
                createdBy,
                registryUrl,
                registryUser,
                registryUser == null ? null
                        : secret(q.schemaRegistryPassword(), registryStored == null ? null : registryStored.schemaRegistryPassword()));
        requireCredentials(next, moved);
        if (next.schemaRegistryUsername() != null && next.schemaRegistryPassword() == null) {
            throw new BadRequest("schemaRegistryPassword is required with schemaRegistryUsername"
                    + (registryMoved ? " (a stored registry password is dropped when the registry URL or the trust store change: type it again)" : ""));
        }
        return next;
    }

    /** Every text member is bounded, so that no registration can swell the store and every list answer. */
    private static void requireLengths(ClusterRequest q) {
        atMost("description", q.description(), MAX_TEXT_LENGTH);
        atMost("color", q.color(), MAX_COLOR_LENGTH);
        atMost("bootstrapServers", q.bootstrapServers(), MAX_TEXT_LENGTH);
        atMost("saslUsername", q.saslUsername(), MAX_TEXT_LENGTH);
        atMost("saslPassword", q.saslPassword(), MAX_LONG_TEXT_LENGTH);
        atMost("oauthTokenEndpoint", q.oauthTokenEndpoint(), MAX_TEXT_LENGTH);
        atMost("oauthClientId", q.oauthClientId(), MAX_TEXT_LENGTH);
        atMost("oauthClientSecret", q.oauthClientSecret(), MAX_LONG_TEXT_LENGTH);
        atMost("oauthScope", q.oauthScope(), MAX_TEXT_LENGTH);
        atMost("sslTruststoreLocation", q.sslTruststoreLocation(), MAX_LONG_TEXT_LENGTH);
        atMost("sslTruststorePassword", q.sslTruststorePassword(), MAX_LONG_TEXT_LENGTH);
        atMost("sslKeystoreLocation", q.sslKeystoreLocation(), MAX_LONG_TEXT_LENGTH);
        atMost("sslKeystorePassword", q.sslKeystorePassword(), MAX_LONG_TEXT_LENGTH);
        atMost("sslKeyPassword", q.sslKeyPassword(), MAX_LONG_TEXT_LENGTH);
        atMost("schemaRegistryUrl", q.schemaRegistryUrl(), MAX_TEXT_LENGTH);
        atMost("schemaRegistryUsername", q.schemaRegistryUsername(), MAX_TEXT_LENGTH);
        atMost("schemaRegistryPassword", q.schemaRegistryPassword(), MAX_LONG_TEXT_LENGTH);
    }

    private static void atMost(String member, String value, int max) {
        if (value != null && value.length() > max) {
            throw new BadRequest(member + " must be at most " + max + " characters");
        }
    }

    /** Where and how stored secrets would be sent or unlocked: the brokers, over TLS or not, the token endpoint and the stores. */
    private static boolean sameDestination(Registration previous, String bootstrap, boolean ssl, String endpoint,
                                           String truststore, String keystore) {
        return brokers(previous.bootstrapServers()).equals(brokers(bootstrap))
                && previous.securityProtocol().usesSsl() == ssl
                && Objects.equals(previous.oauthTokenEndpoint(), endpoint)
                && Objects.equals(previous.sslTruststoreLocation(), truststore)
                && Objects.equals(previous.sslKeystoreLocation(), keystore);
    }

    /** The same brokers whatever their order, spacing or the case of their host names. */
    private static Set<String> brokers(String bootstrap) {
        return Arrays.stream(bootstrap.split(","))
                .map(entry -> entry.trim().toLowerCase(Locale.ROOT))
                .collect(Collectors.toCollection(TreeSet::new));
    }

    private static void requireCredentials(Registration r, boolean moved) {
        String retype = moved ? " (stored secrets are dropped when the bootstrap servers, the use of TLS, the token"
                + " endpoint or a store location change: type them again)" : "";
        if (r.usesSaslPassword() && (r.saslUsername() == null || r.saslPassword() == null)) {
            throw new BadRequest("saslUsername and saslPassword are required for " + r.saslMechanism().kafkaName() + retype);
        }
        if (r.usesOauth() && (r.oauthClientId() == null || r.oauthClientSecret() == null)) {
            throw new BadRequest("oauthClientId and oauthClientSecret are required for OAUTHBEARER" + retype);
        }
    }

    private static String bootstrapServers(String raw) {
        String value = trimmed(raw);
        if (value == null) {
            throw new BadRequest("bootstrapServers is required");
        }
        boolean wellFormed = Arrays.stream(value.split(",", -1)).map(String::trim).allMatch(entry -> {
            var m = HOST_PORT.matcher(entry);
            return m.matches() && Integer.parseInt(m.group(2)) >= 1 && Integer.parseInt(m.group(2)) <= 65535;
        });
        if (!wellFormed) {
            throw new BadRequest("bootstrapServers must be a comma-separated list of host:port pairs, e.g. broker-1:9092,broker-2:9092");
        }
        return value;
    }

    private static <E extends Enum<E>> E parse(Class<E> type, String raw, String field) {
        if (raw == null) {
            throw new BadRequest(field + " is required");
        }
        for (E value : type.getEnumConstants()) {
            if (value.name().equals(raw)) {
                return value;
            }
        }
        throw new BadRequest(field + " must be one of " + Arrays.toString(type.getEnumConstants()));
    }

    /** The sent value, or the stored one when the field arrives as null (or blank). */
    private static String kept(String sent, String stored) {
        String value = trimmed(sent);
        return value != null ? value : stored;
    }

    /** Like {@link #kept} but untrimmed: blanks around a password may be part of it. */
    private static String secret(String sent, String stored) {
        return sent == null || sent.isBlank() ? stored : sent;
    }

    private static String trimmed(String value) {
        if (value == null) {
            return null;
        }
        String t = value.trim();
        return t.isEmpty() ? null : t;
    }
}
