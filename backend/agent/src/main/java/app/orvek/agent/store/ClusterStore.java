package app.orvek.agent.store;

import app.orvek.agent.error.Conflict;
import app.orvek.agent.error.NotFound;
import java.sql.Connection;
import java.sql.PreparedStatement;
import java.sql.ResultSet;
import java.sql.SQLException;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.Optional;
import java.util.concurrent.ConcurrentHashMap;
import java.util.function.UnaryOperator;
import org.slf4j.Logger;
import org.slf4j.LoggerFactory;

/**
 * Cluster registrations in the database; secrets are encrypted on the way in and out. The agent is
 * the database's only writer and every change goes through here, so each registration read is kept
 * in memory until its change or deletion: a request then reads no row and decrypts no secret.
 */
public final class ClusterStore {
    private static final Logger LOG = LoggerFactory.getLogger(ClusterStore.class);

    /** Far more than anyone registers by hand; bounds the store and every list answer. */
    static final int MAX_REGISTRATIONS = 1_000;

    private final Database database;
    private final SecretCipher cipher;
    /**
     * Filled and emptied only under the database's lock, so a read never puts back what a change replaced;
     * never more than the {@link #MAX_REGISTRATIONS} the table holds.
     */
    private final Map<String, Registration> kept = new ConcurrentHashMap<>();

    /** Cheap to make: the columns are worked out at the first query, not on the agent's start path. */
    public ClusterStore(Database database, SecretCipher cipher) {
        this.database = database;
        this.cipher = cipher;
    }

    public List<Registration> all() {
        return call(() -> database.read(c -> {
            try (PreparedStatement statement = c.prepareStatement("SELECT " + RegistrationColumns.NAMES + " FROM clusters");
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
        Registration known = kept.get(id);
        if (known != null) {
            return Optional.of(known);
        }
        return call(() -> database.read(c -> {
            Optional<Registration> found = select(c, id);
            found.ifPresent(registration -> kept.put(id, registration));
            return found;
        }));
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
            try (PreparedStatement statement = c.prepareStatement(RegistrationColumns.INSERT)) {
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
            kept.remove(id);
            try (PreparedStatement delete = c.prepareStatement("DELETE FROM clusters WHERE id = ?");
                 PreparedStatement insert = c.prepareStatement(RegistrationColumns.INSERT)) {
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
            kept.remove(id);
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
        try (PreparedStatement statement = c.prepareStatement("SELECT " + RegistrationColumns.NAMES + " FROM clusters WHERE id = ?")) {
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
            try (PreparedStatement statement = c.prepareStatement(
                    "SELECT 1 FROM clusters WHERE " + RegistrationColumns.ANY_SECRET + " LIMIT 1");
                 ResultSet rs = statement.executeQuery()) {
                return rs.next();
            }
        }));
    }

    private void bind(PreparedStatement s, Registration r) throws SQLException {
        RegistrationColumns.bind(s, r, cipher);
    }

    private Registration fromRow(ResultSet rs) throws SQLException {
        String id = rs.getString("id");
        return RegistrationColumns.fromRow(rs, column -> open(rs, column, id));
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
