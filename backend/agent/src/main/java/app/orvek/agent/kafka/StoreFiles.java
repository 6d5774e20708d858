package app.orvek.agent.kafka;

import app.orvek.agent.error.BadRequest;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.InvalidPathException;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.nio.file.attribute.BasicFileAttributes;

/**
 * Trust and key stores are read whole by the Kafka client: only a regular file of at most
 * {@link #MAX_BYTES} is handed to it, so that a device, a pipe or a huge file can neither exhaust
 * memory nor hold a thread for ever. Checked from the file's attributes alone, never by opening it.
 */
public final class StoreFiles {
    public static final long MAX_BYTES = 1024 * 1024;

    private StoreFiles() {
    }

    /** When saving: a store that is not there yet may still appear before the first connection. */
    public static void requireUsableIfPresent(String location, String member) {
        check(location, member, false);
    }

    /** When connecting: the store must be there, readable. */
    public static void requireUsable(String location, String member) {
        check(location, member, true);
    }

    private static void check(String location, String member, boolean mustExist) {
        if (location == null) {
            return;
        }
        Path path;
        try {
            path = Path.of(location);
        } catch (InvalidPathException e) {
            throw new BadRequest(member + " is not a valid path: " + location);
        }
        BasicFileAttributes attributes;
        try {
            attributes = Files.readAttributes(path, BasicFileAttributes.class);
        } catch (NoSuchFileException e) {
            if (mustExist) {
                throw new BadRequest(member + " " + location + " does not exist or cannot be read");
            }
            return;
        } catch (IOException e) {
            throw new BadRequest(member + " " + location + " cannot be read: " + e.getMessage());
        }
        if (!attributes.isRegularFile()) {
            throw new BadRequest(member + " " + location + " is not a regular file (a folder, pipe or device cannot be a store)");
        }
        if (attributes.size() > MAX_BYTES) {
            throw new BadRequest(member + " " + location + " is larger than 1 MiB, too large for a trust or key store");
        }
        if (mustExist && !Files.isReadable(path)) {
            throw new BadRequest(member + " " + location + " does not exist or cannot be read");
        }
    }
}
