package app.orvek.bench;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;

/** One line saying what the figures were measured on. */
final class Machine {
    private Machine() {
    }

    /** {@code runtimeRelease}: the staged runtime's release file, which names the Java the agent runs on. */
    static String describe(Path runtimeRelease) throws IOException {
        String cpu = Files.readAllLines(Path.of("/proc/cpuinfo")).stream()
                .filter(line -> line.startsWith("model name"))
                .map(line -> line.substring(line.indexOf(':') + 1).trim())
                .findFirst().orElse("unknown CPU");
        long memKb = Files.readAllLines(Path.of("/proc/meminfo")).stream()
                .filter(line -> line.startsWith("MemTotal:"))
                .mapToLong(line -> Long.parseLong(line.replaceAll("\\D", "")))
                .findFirst().orElse(0);
        String load = Files.readString(Path.of("/proc/loadavg")).split(" ")[0];
        String agentJava = Files.readAllLines(runtimeRelease).stream()
                .filter(line -> line.startsWith("JAVA_VERSION="))
                .map(line -> line.substring(line.indexOf('=') + 1).replace("\"", ""))
                .findFirst().orElse("unknown");
        return String.format("%s %s · %s · %d cores · %.0f GiB · Java %s (agent: Java %s) · load %s",
                System.getProperty("os.name"), System.getProperty("os.version"), cpu,
                Runtime.getRuntime().availableProcessors(), memKb / 1024.0 / 1024.0,
                System.getProperty("java.version"), agentJava, load);
    }
}
