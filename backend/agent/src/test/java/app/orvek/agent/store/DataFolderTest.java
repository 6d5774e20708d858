package app.orvek.agent.store;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import app.orvek.agent.TestAgent;
import app.orvek.harness.Sandbox;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.attribute.PosixFilePermissions;
import java.util.List;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/** The data folder holds the key and the encrypted secrets: other users get no access to any of it. */
class DataFolderTest {
    private static final List<String> STORE_FILES = List.of(".db", ".db-wal", ".db-shm", ".key");

    @TempDir
    Path parent;

    @Test
    void anExistingOpenFolderAndWhatItHoldsAreClosedToOtherUsers() throws Exception {
        Path dataDir = Files.createDirectory(parent.resolve("orvek"),
                PosixFilePermissions.asFileAttribute(PosixFilePermissions.fromString("rwxr-xr-x")));
        try (TestAgent agent = TestAgent.startOn(dataDir)) {
            agent.register(Sandbox.plaintextCluster("written"));
            assertOwnerOnly(dataDir);
        }

        // Files an older agent left open to everyone are closed on the next start.
        try (Stream<Path> files = Files.list(dataDir)) {
            for (Path file : files.toList()) {
                Files.setPosixFilePermissions(file, PosixFilePermissions.fromString("rw-r--r--"));
            }
        }
        Files.setPosixFilePermissions(dataDir, PosixFilePermissions.fromString("rwxr-xr-x"));
        try (TestAgent agent = TestAgent.startOn(dataDir)) {
            agent.register(Sandbox.plaintextCluster("written again"));
            assertOwnerOnly(dataDir);
        }
    }

    private static void assertOwnerOnly(Path dataDir) throws IOException {
        assertEquals("rwx------", PosixFilePermissions.toString(Files.getPosixFilePermissions(dataDir)), dataDir.toString());
        List<Path> files;
        try (Stream<Path> listed = Files.list(dataDir)) {
            files = listed.toList();
        }
        for (String suffix : STORE_FILES) {
            assertTrue(files.stream().anyMatch(f -> f.toString().endsWith(suffix)), suffix + " missing in " + files);
        }
        for (Path file : files) {
            assertEquals("rw-------", PosixFilePermissions.toString(Files.getPosixFilePermissions(file)), file.toString());
        }
    }
}
