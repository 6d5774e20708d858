package app.orvek.agent.store;

import java.io.IOException;
import java.nio.channels.FileChannel;
import java.nio.file.AtomicMoveNotSupportedException;
import java.nio.file.FileAlreadyExistsException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.nio.file.StandardOpenOption;
import java.security.SecureRandom;
import java.util.function.BooleanSupplier;
import javax.crypto.SecretKey;
import javax.crypto.spec.SecretKeySpec;

/**
 * The per-installation secret key: 32 random bytes in a file of its own, apart from the database,
 * readable only by the user. Created once, atomically, so a crash never leaves a half-written key.
 */
public final class KeyFile {
    private static final int KEY_BYTES = 32;

    private KeyFile() {
    }

    /**
     * The key, made on first use. A missing key while {@code secretsStored} is a lost key: a new one would
     * show every secret as missing and overwrite the ciphertexts on the next save, so that restoring the
     * key could no longer recover them. The start is refused instead.
     */
    public static SecretKey loadOrCreate(Path file, BooleanSupplier secretsStored) throws IOException {
        if (!Files.exists(file)) {
            if (secretsStored.getAsBoolean()) {
                throw new IOException("The key file " + file + " is missing, but the stored registrations hold secrets"
                        + " encrypted with it; restore the key file (or, to start without those registrations, move the"
                        + " database in the same folder away)");
            }
            create(file);
        }
        byte[] bytes = Files.readAllBytes(file);
        if (bytes.length != KEY_BYTES) {
            throw new IOException("The key file " + file + " is damaged (expected " + KEY_BYTES + " bytes)");
        }
        return new SecretKeySpec(bytes, "AES");
    }

    private static void create(Path file) throws IOException {
        byte[] key = new byte[KEY_BYTES];
        new SecureRandom().nextBytes(key);
        Path temp = file.resolveSibling(file.getFileName() + ".new");
        Files.deleteIfExists(temp);
        Files.createFile(temp);
        DataFolder.restrictToOwner(temp);
        Files.write(temp, key);
        try (FileChannel channel = FileChannel.open(temp, StandardOpenOption.WRITE)) {
            channel.force(true);
        }
        try {
            Files.move(temp, file, StandardCopyOption.ATOMIC_MOVE);
        } catch (AtomicMoveNotSupportedException e) {
            Files.move(temp, file);
        } catch (FileAlreadyExistsException e) {
            // Another agent created it first; its key wins.
            Files.deleteIfExists(temp);
        }
    }
}
