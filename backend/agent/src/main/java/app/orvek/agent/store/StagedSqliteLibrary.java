package app.orvek.agent.store;

import java.net.URISyntaxException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.security.CodeSource;
import org.sqlite.util.LibraryLoaderUtil;

/**
 * SQLite's native library as the bundle stages it, in {@code native/} beside the agent's jar. Without
 * it the driver copies the library out of the jar into a temporary file on every start and checks the
 * copy byte for byte, which was the largest single part of the agent's start.
 */
final class StagedSqliteLibrary {
    private static final String FOLDER = "native";
    private static final String PATH_PROPERTY = "org.sqlite.lib.path";

    private StagedSqliteLibrary() {
    }

    /** Points the driver at the staged copy when there is one; otherwise it extracts its own, as before. */
    static void useIfStaged() {
        if (System.getProperty(PATH_PROPERTY) != null) {
            return;
        }
        Path jarFolder = jarFolder();
        if (jarFolder == null) {
            return;
        }
        Path folder = jarFolder.resolve(FOLDER);
        if (Files.isRegularFile(folder.resolve(LibraryLoaderUtil.getNativeLibName()))) {
            System.setProperty(PATH_PROPERTY, folder.toString());
        }
    }

    /** The folder of the jar (or class folder) the agent runs from; null where the platform does not say. */
    private static Path jarFolder() {
        try {
            CodeSource source = StagedSqliteLibrary.class.getProtectionDomain().getCodeSource();
            return source == null ? null : Path.of(source.getLocation().toURI()).toAbsolutePath().getParent();
        } catch (URISyntaxException | IllegalArgumentException | SecurityException e) {
            return null;
        }
    }
}
