package app.orvek.agent.store;

import app.orvek.agent.error.Conflict;
import app.orvek.agent.error.NotFound;
import java.sql.Connection;
import java.sql.PreparedStatement;
import java.sql.ResultSet;
import java.sql.SQLException;
import java.time.Instant;
import java.util.ArrayList;
import java.util.List;
import java.util.Optional;
import java.util.function.UnaryOperator;
import org.slf4j.Logger;
import org.slf4j.LoggerFactory;

/** Cluster registrations in the database; secrets are encrypted on the way in and out. */
public final class ClusterStore {
    private static final Logger LOG = LoggerFactory.getLogger(ClusterStore.class);
    private static final String COLUMNS = "id, name, bootstrap_servers, description, color, security_protocol,"
            + " sasl_mechanism, sasl_username, sasl_password, oauth_token_endpoint, oauth_client_id,"
            + " oauth_client_secret, oauth_scope, ssl_truststore_location, ssl_truststore_password,"
            + " ssl_keystore_location, ssl_keystore_password, ssl_key_password, created_at, created_by,"
            + " schema_registry_url, schema_registry_username, schema_registry_password";

    /** Far more than anyone registers by hand; bounds the store and every list answer. */
    static final int MAX_REGISTRATIONS = 1_000;

    private final Database database;
    private final SecretCipher cipher;

    public ClusterStore(Database database, SecretCipher cipher) {
        this.database = database;
        this.cipher = cipher;
    }

    public List<Registration> all() {
        return call(() -> database.read(c -> {
            try (PreparedStatement statement = c.prepareStatement("SELECT " + COLUMNS + " FROM clusters");
                 ResultSet rs = statement.executeQuery()) {
                List<Registration> all = new ArrayList<>();
                while (rs.next()) {
                    readable(rs).ifPresent(all::add);
                }
                return all;
            }
        }));
    }

    public Optional<Registration> find(String id) {
        return call(() -> database.read(c -> select(c, id)));
    }

    /** The registration, or a 404 naming the cluster id. */
    public Registration get(String id) {
        return find(id).orElseThrow(() -> notFound(id));
    }

    /** Adds a registration, or a 409 when {@link #MAX_REGISTRATIONS} are stored already. */
    public void insert(Registration registration) {
        call(() -> database.inTransaction(c -> {
            try (PreparedStatement count = c.prepareStatement("SELECT COUNT(*) FROM clusters");
                 ResultSet rs = count.executeQuery()) {
                if (rs.getInt(1) >= MAX_REGISTRATIONS) {
                    throw new Conflict("At most " + MAX_REGISTRATIONS + " clusters can be registered; delete one to register another");
                }
            }
            try (PreparedStatement statement = c.prepareStatement(
                    "INSERT INTO clusters (" + COLUMNS + ") VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)")) {
                bind(statement, registration);
                statement.executeUpdate();
            }
            return null;
        }));
    }

    /** Reads, changes and writes one registration in a single transaction. */
    public Registration update(String id, UnaryOperator<Registration> change) {
        return call(() -> database.inTransaction(c -> {
            Registration current = select(c, id).orElseThrow(() -> notFound(id));
            Registration next = change.apply(current);
            try (PreparedStatement delete = c.prepareStatement("DELETE FROM clusters WHERE id = ?");
                 PreparedStatement insert = c.prepareStatement(
                         "INSERT INTO clusters (" + COLUMNS + ") VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)")) {
                delete.setString(1, id);
                delete.executeUpdate();
                bind(insert, next);
                insert.executeUpdate();
            }
            return next;
        }));
    }

    public boolean delete(String id) {
        return call(() -> database.inTransaction(c -> {
            try (PreparedStatement statement = c.prepareStatement("DELETE FROM clusters WHERE id = ?")) {
                statement.setString(1, id);
                return statement.executeUpdate() > 0;
            }
        }));
    }

    public static NotFound notFound(String id) {
        return new NotFound("Cluster " + id + " not found");
    }

    private Optional<Registration> select(Connection c, String id) throws SQLException {
        try (PreparedStatement statement = c.prepareStatement("SELECT " + COLUMNS + " FROM clusters WHERE id = ?")) {
            statement.setString(1, id);
            try (ResultSet rs = statement.executeQuery()) {
                return rs.next() ? readable(rs) : Optional.empty();
            }
        }
    }

    /**
     * The row as a registration, or empty when it cannot be read (edited by hand, or written by a newer
     * agent): one such row costs that registration only, never the agent's start or a whole list.
     */
    private Optional<Registration> readable(ResultSet rs) throws SQLException {
        try {
            return Optional.of(fromRow(rs));
        } catch (RuntimeException e) {
            LOG.warn("Cluster {}: its stored row cannot be read and is left out ({})", rs.getString("id"), e.getMessage());
            return Optional.empty();
        }
    }

    /** True when any registration holds an encrypted secret; waits for the database to open. */
    public static boolean holdsSecrets(Database database) {
        return call(() -> database.read(c -> {
            try (PreparedStatement statement = c.prepareStatement("SELECT 1 FROM clusters WHERE sasl_password IS NOT NULL"
                    + " OR oauth_client_secret IS NOT NULL OR ssl_truststore_password IS NOT NULL"
                    + " OR ssl_keystore_password IS NOT NULL OR ssl_key_password IS NOT NULL"
                    + " OR schema_registry_password IS NOT NULL LIMIT 1");
                 ResultSet rs = statement.executeQuery()) {
                return rs.next();
            }
        }));
    }

    private void bind(PreparedStatement s, Registration r) throws SQLException {
        String id = r.id();
        s.setString(1, id);
        s.setString(2, r.name());
        s.setString(3, r.bootstrapServers());
        s.setString(4, r.description());
        s.setString(5, r.color());
        s.setString(6, r.securityProtocol().name());
        s.setString(7, r.saslMechanism() == null ? null : r.saslMechanism().name());
        s.setString(8, r.saslUsername());
        s.setBytes(9, cipher.encrypt(r.saslPassword(), id + "/sasl_password"));
        s.setString(10, r.oauthTokenEndpoint());
        s.setString(11, r.oauthClientId());
        s.setBytes(12, cipher.encrypt(r.oauthClientSecret(), id + "/oauth_client_secret"));
        s.setString(13, r.oauthScope());
        s.setString(14, r.sslTruststoreLocation());
        s.setBytes(15, cipher.encrypt(r.sslTruststorePassword(), id + "/ssl_truststore_password"));
        s.setString(16, r.sslKeystoreLocation());
        s.setBytes(17, cipher.encrypt(r.sslKeystorePassword(), id + "/ssl_keystore_password"));
        s.setBytes(18, cipher.encrypt(r.sslKeyPassword(), id + "/ssl_key_password"));
        s.setString(19, r.createdAt().toString());
        s.setString(20, r.createdBy());
        s.setString(21, r.schemaRegistryUrl());
        s.setString(22, r.schemaRegistryUsername());
        s.setBytes(23, cipher.encrypt(r.schemaRegistryPassword(), id + "/schema_registry_password"));
    }

    private Registration fromRow(ResultSet rs) throws SQLException {
        String id = rs.getString("id");
        String mechanism = rs.getString("sasl_mechanism");
        return new Registration(
                id,
                rs.getString("name"),
                rs.getString("bootstrap_servers"),
                rs.getString("description"),
                rs.getString("color"),
                SecurityProtocol.valueOf(rs.getString("security_protocol")),
                mechanism == null ? null : SaslMechanism.valueOf(mechanism),
                rs.getString("sasl_username"),
                open(rs, "sasl_password", id),
                rs.getString("oauth_token_endpoint"),
                rs.getString("oauth_client_id"),
                open(rs, "oauth_client_secret", id),
                rs.getString("oauth_scope"),
                rs.getString("ssl_truststore_location"),
                open(rs, "ssl_truststore_password", id),
                rs.getString("ssl_keystore_location"),
                open(rs, "ssl_keystore_password", id),
                open(rs, "ssl_key_password", id),
                Instant.parse(rs.getString("created_at")),
                rs.getString("created_by"),
                rs.getString("schema_registry_url"),
                rs.getString("schema_registry_username"),
                open(rs, "schema_registry_password", id));
    }

    /**
     * A stored secret in the clear, or null when this installation's key cannot open it (key file
     * lost or replaced): the cluster then shows the credential as missing and the user enters it again.
     */
    private String open(ResultSet rs, String column, String id) throws SQLException {
        try {
            return cipher.decrypt(rs.getBytes(column), id + "/" + column);
        } catch (SecretCipher.UnreadableSecret e) {
            LOG.warn("Cluster {}: the stored {} cannot be decrypted with this installation's key; it is ignored", id, column);
            return null;
        }
    }

    private interface SqlCall<T> {
        T call() throws SQLException;
    }

    private static <T> T call(SqlCall<T> work) {
        try {
            return work.call();
        } catch (SQLException e) {
            throw new StoreFailure(e);
        }
    }

    /** The database failed; never the user's fault, so it is answered as an internal error. */
    public static final class StoreFailure extends RuntimeException {
        StoreFailure(SQLException cause) {
            super("The registration store failed: " + cause.getMessage(), cause);
        }
    }
}
