package app.orvek.agent.store;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.sql.Connection;
import java.sql.DriverManager;
import java.sql.ResultSet;
import java.sql.Statement;
import java.time.Instant;
import java.util.Arrays;
import java.util.Set;
import java.util.TreeSet;
import java.util.stream.Collectors;
import javax.crypto.spec.SecretKeySpec;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/** The registration's fields and the stored columns stay one list; a database file, no broker. */
class RegistrationColumnsTest {
    private static final Registration EVERY_FIELD = new Registration("c-1", "Orders", "b1:9093,b2:9093", "billing",
            "#3366ff", SecurityProtocol.SASL_SSL, SaslMechanism.SCRAM_SHA_512, "orvek", "sasl-secret",
            "https://idp/token", "orvek-client", "client-secret", "kafka", "/etc/trust.p12", "trust-secret",
            "/etc/keys.p12", "keystore-secret", "key-secret", Instant.parse("2026-01-02T03:04:05.678Z"), "alice",
            "https://registry:8081", "registry-user", "registry-secret");

    @TempDir
    Path dir;

    @Test
    void everyFieldComesBackAndNoSecretIsStoredInTheClear() throws Exception {
        Path file = dir.resolve("orvek.db");
        try (Database database = Database.deferred(file)) {
            database.open();
            database.ready().join();
            ClusterStore store = new ClusterStore(database, new SecretCipher(new SecretKeySpec(new byte[32], "AES")));
            store.insert(EVERY_FIELD);
            assertEquals(EVERY_FIELD, store.get("c-1"));
            Registration renamed = store.update("c-1", r -> new Registration(r.id(), "Payments", r.bootstrapServers(),
                    r.description(), r.color(), r.securityProtocol(), r.saslMechanism(), r.saslUsername(), null,
                    r.oauthTokenEndpoint(), r.oauthClientId(), r.oauthClientSecret(), r.oauthScope(),
                    r.sslTruststoreLocation(), r.sslTruststorePassword(), r.sslKeystoreLocation(),
                    r.sslKeystorePassword(), r.sslKeyPassword(), r.createdAt(), r.createdBy(), r.schemaRegistryUrl(),
                    r.schemaRegistryUsername(), r.schemaRegistryPassword()));
            assertEquals(renamed, store.get("c-1"));
            assertTrue(ClusterStore.holdsSecrets(database));
        }
        byte[] raw = Files.readAllBytes(file);
        String asText = new String(raw, StandardCharsets.ISO_8859_1);
        for (String secret : new String[] {"client-secret", "trust-secret", "keystore-secret", "key-secret", "registry-secret"}) {
            assertFalse(asText.contains(secret), secret + " is stored in the clear");
        }
        assertTrue(asText.contains("Payments"), "the file read is the database written");
    }

    @Test
    void theColumnListIsExactlyTheSchemasTable() throws Exception {
        Path file = dir.resolve("orvek.db");
        try (Database database = Database.deferred(file)) {
            database.open();
            database.ready().join();
        }
        Set<String> table = new TreeSet<>();
        try (Connection db = DriverManager.getConnection("jdbc:sqlite:" + file);
             Statement statement = db.createStatement();
             ResultSet rs = statement.executeQuery("PRAGMA table_info(clusters)")) {
            while (rs.next()) {
                table.add(rs.getString("name"));
            }
        }
        Set<String> listed = Arrays.stream(RegistrationColumns.NAMES.split(", ")).collect(Collectors.toCollection(TreeSet::new));
        assertEquals(table, listed);
    }
}
