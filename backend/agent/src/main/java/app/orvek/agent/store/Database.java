package app.orvek.agent.store;

import java.nio.file.Path;
import java.sql.Connection;
import java.sql.DriverManager;
import java.sql.ResultSet;
import java.sql.SQLException;
import java.sql.Statement;
import java.util.List;
import java.util.concurrent.CompletableFuture;
import java.util.concurrent.CompletionException;

/**
 * The agent's SQLite database: one connection, used under a lock, every change in a transaction.
 * WAL with full sync makes a committed change survive the agent being killed at any moment.
 */
public final class Database implements AutoCloseable {

    /** Schema steps; step i brings the schema from version i to i + 1. Never edit a released step. */
    private static final List<String> MIGRATIONS = List.of("""
            CREATE TABLE clusters (
                id TEXT PRIMARY KEY,
                name TEXT NOT NULL,
                bootstrap_servers TEXT NOT NULL,
                description TEXT,
                color TEXT NOT NULL,
                security_protocol TEXT NOT NULL,
                sasl_mechanism TEXT,
                sasl_username TEXT,
                sasl_password BLOB,
                oauth_token_endpoint TEXT,
                oauth_client_id TEXT,
                oauth_client_secret BLOB,
                oauth_scope TEXT,
                ssl_truststore_location TEXT,
                ssl_truststore_password BLOB,
                ssl_keystore_location TEXT,
                ssl_keystore_password BLOB,
                ssl_key_password BLOB,
                created_at TEXT NOT NULL,
                created_by TEXT
            )
            """,
            "ALTER TABLE clusters ADD COLUMN schema_registry_url TEXT",
            "ALTER TABLE clusters ADD COLUMN schema_registry_username TEXT",
            "ALTER TABLE clusters ADD COLUMN schema_registry_password BLOB");

    /** Work done on the connection; may throw SQL failures. */
    @FunctionalInterface
    public interface Work<T> {
        T run(Connection connection) throws SQLException;
    }

    private final CompletableFuture<Void> begun = new CompletableFuture<>();
    private final CompletableFuture<Connection> opening;

    private Database(Path file) {
        this.opening = begun.thenApplyAsync(ignored -> {
            StagedSqliteLibrary.useIfStaged();
            try {
                return connect(file);
            } catch (SQLException e) {
                throw new CompletionException(e);
            }
        });
    }

    /**
     * The database, opened on another thread once {@link #open} is called or the first work needs it:
     * loading SQLite's native library takes a noticeable part of start-up, which the HTTP server
     * need not wait for.
     */
    public static Database deferred(Path file) {
        return new Database(file);
    }

    /** Begins opening in the background; answers at once. Calling it again does nothing. */
    public void open() {
        begun.complete(null);
    }

    /** Completes once the database is open and migrated, or fails with the reason it could not be. */
    public CompletableFuture<Void> ready() {
        return opening.thenApply(connection -> null);
    }

    private static Connection connect(Path file) throws SQLException {
        Connection connection = DriverManager.getConnection("jdbc:sqlite:" + file.toAbsolutePath());
        try (Statement statement = connection.createStatement()) {
            statement.execute("PRAGMA journal_mode=WAL");
            statement.execute("PRAGMA synchronous=FULL");
            statement.execute("PRAGMA busy_timeout=5000");
        }
        migrate(connection);
        return connection;
    }

    private static void migrate(Connection connection) throws SQLException {
        inTransaction(connection, c -> {
            int version;
            try (Statement statement = c.createStatement(); ResultSet rs = statement.executeQuery("PRAGMA user_version")) {
                version = rs.getInt(1);
            }
            if (version > MIGRATIONS.size()) {
                throw new SQLException("The database was written by a newer agent (schema " + version + ")");
            }
            try (Statement statement = c.createStatement()) {
                for (int step = version; step < MIGRATIONS.size(); step++) {
                    statement.executeUpdate(MIGRATIONS.get(step));
                }
                statement.executeUpdate("PRAGMA user_version = " + MIGRATIONS.size());
            }
            return null;
        });
    }

    public synchronized <T> T read(Work<T> work) throws SQLException {
        return work.run(connection());
    }

    public synchronized <T> T inTransaction(Work<T> work) throws SQLException {
        return inTransaction(connection(), work);
    }

    private static <T> T inTransaction(Connection connection, Work<T> work) throws SQLException {
        connection.setAutoCommit(false);
        try {
            T result = work.run(connection);
            connection.commit();
            return result;
        } catch (SQLException | RuntimeException e) {
            connection.rollback();
            throw e;
        } finally {
            connection.setAutoCommit(true);
        }
    }

    private Connection connection() throws SQLException {
        open();
        try {
            return opening.join();
        } catch (CompletionException e) {
            throw new SQLException("The database could not be opened", e.getCause());
        }
    }

    @Override
    public synchronized void close() throws SQLException {
        if (!begun.isDone()) {
            begun.cancel(false);
            return;
        }
        if (!opening.isCompletedExceptionally()) {
            connection().close();
        }
    }
}
