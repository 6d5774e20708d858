package app.orvek.agent.store;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.attribute.AclEntry;
import java.nio.file.attribute.AclEntryPermission;
import java.nio.file.attribute.AclEntryType;
import java.nio.file.attribute.AclFileAttributeView;
import java.nio.file.attribute.PosixFileAttributeView;
import java.nio.file.attribute.PosixFilePermissions;
import java.nio.file.attribute.UserPrincipal;
import java.util.EnumSet;
import java.util.List;

/**
 * The agent's data folder: the database and the key that opens its secrets. The folder and every file
 * of the store are the user's alone, also when they were made earlier (by hand, or by an older agent).
 */
public final class DataFolder {
    public static final String DATABASE_FILE = "orvek-agent.db";
    public static final String KEY_FILE = "orvek-agent.key";
    /** SQLite's companions of the database file; it gives them the database file's own mode. */
    private static final List<String> DATABASE_COMPANIONS = List.of("-wal", "-shm", "-journal");

    private final Path dir;
    private final boolean newDatabase;

    private DataFolder(Path dir, boolean newDatabase) {
        this.dir = dir;
        this.newDatabase = newDatabase;
    }

    /** Creates the folder and an empty database file if missing, and restricts both, and the store's other files, to the user. */
    public static DataFolder open(Path dir) throws IOException {
        Files.createDirectories(dir);
        restrictToOwner(dir);
        DataFolder folder = new DataFolder(dir, !Files.exists(dir.resolve(DATABASE_FILE)));
        if (folder.newDatabase) {
            // Made here rather than by SQLite, whose new files follow the process's umask (often world-readable).
            Files.createFile(folder.database());
        }
        restrictToOwner(folder.database());
        for (String companion : DATABASE_COMPANIONS) {
            restrictIfPresent(dir.resolve(DATABASE_FILE + companion));
        }
        restrictIfPresent(folder.keyFile());
        return folder;
    }

    public Path database() {
        return dir.resolve(DATABASE_FILE);
    }

    /** True when this start made the database file: nothing can be stored in it yet. */
    public boolean newDatabase() {
        return newDatabase;
    }

    public Path keyFile() {
        return dir.resolve(KEY_FILE);
    }

    private static void restrictIfPresent(Path file) throws IOException {
        if (Files.exists(file)) {
            restrictToOwner(file);
        }
    }

    /** Owner-only access: POSIX mode 700 for a folder and 600 for a file, or on Windows an ACL granting only the owner. */
    static void restrictToOwner(Path path) throws IOException {
        PosixFileAttributeView posix = Files.getFileAttributeView(path, PosixFileAttributeView.class);
        if (posix != null) {
            boolean directory = Files.isDirectory(path);
            posix.setPermissions(PosixFilePermissions.fromString(directory ? "rwx------" : "rw-------"));
            return;
        }
        AclFileAttributeView acl = Files.getFileAttributeView(path, AclFileAttributeView.class);
        if (acl != null) {
            UserPrincipal owner = acl.getOwner();
            AclEntry onlyOwner = AclEntry.newBuilder()
                    .setType(AclEntryType.ALLOW)
                    .setPrincipal(owner)
                    .setPermissions(EnumSet.allOf(AclEntryPermission.class))
                    .build();
            acl.setAcl(List.of(onlyOwner));
        }
    }
}
