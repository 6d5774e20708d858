package app.orvek.harness;

import java.io.IOException;
import java.nio.file.DirectoryStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Collections;
import java.util.HashSet;
import java.util.List;
import java.util.Set;

/** What the kernel says about a process: memory, threads and open TCP connections. */
public final class ProcessProbe {
    private static final String ESTABLISHED = "01";
    /** The kernel's USER_HZ, 100 on every Linux build the agent runs on. */
    private static final int CLOCK_TICKS = 100;

    private final long pid;

    public ProcessProbe(long pid) {
        this.pid = pid;
    }

    /** Resident set size in MiB. */
    public double residentMb() throws IOException {
        return statusField("VmRSS:") / 1024.0;
    }

    /** CPU time the process has used so far, user and system, in seconds. */
    public double cpuSeconds() throws IOException {
        String stat = Files.readString(Path.of("/proc", Long.toString(pid), "stat"));
        // Fields after the command name, which may hold spaces: utime and stime are the 12th and 13th.
        String[] f = stat.substring(stat.lastIndexOf(')') + 2).split(" ");
        return (Long.parseLong(f[11]) + Long.parseLong(f[12])) / (double) CLOCK_TICKS;
    }

    /** Names of the threads (as the kernel keeps them: the first 15 characters) that start with none of {@code prefixes}. */
    public List<String> threadsNotNamed(List<String> prefixes) throws IOException {
        return threadNames().stream().filter(name -> prefixes.stream().noneMatch(name::startsWith)).toList();
    }

    /** How many of the process's threads have a name (its first 15 characters) starting with {@code prefix}. */
    public long threadsNamed(String prefix) throws IOException {
        return threadNames().stream().filter(name -> name.startsWith(prefix)).count();
    }

    private List<String> threadNames() throws IOException {
        List<String> names = new ArrayList<>();
        try (DirectoryStream<Path> tasks = Files.newDirectoryStream(Path.of("/proc", Long.toString(pid), "task"))) {
            for (Path task : tasks) {
                try {
                    names.add(Files.readString(task.resolve("comm")).strip());
                } catch (IOException e) {
                    // The thread ended while we listed them.
                }
            }
        }
        Collections.sort(names);
        return names;
    }

    /** Established TCP connections of the process to the given port on any host (its Kafka clients' sockets). */
    public int connectionsTo(int remotePort) throws IOException {
        Set<String> inodes = socketInodes();
        int count = 0;
        for (String table : List.of("tcp", "tcp6")) {
            Path file = Path.of("/proc", Long.toString(pid), "net", table);
            if (!Files.exists(file)) {
                continue;
            }
            List<String> lines = Files.readAllLines(file);
            for (String line : lines.subList(1, lines.size())) {
                String[] f = line.trim().split("\\s+");
                String remote = f[2];
                int port = Integer.parseInt(remote.substring(remote.indexOf(':') + 1), 16);
                if (port == remotePort && f[3].equals(ESTABLISHED) && inodes.contains(f[9])) {
                    count++;
                }
            }
        }
        return count;
    }

    private Set<String> socketInodes() throws IOException {
        Set<String> inodes = new HashSet<>();
        try (DirectoryStream<Path> fds = Files.newDirectoryStream(Path.of("/proc", Long.toString(pid), "fd"))) {
            for (Path fd : fds) {
                try {
                    String target = Files.readSymbolicLink(fd).toString();
                    if (target.startsWith("socket:[")) {
                        inodes.add(target.substring(8, target.length() - 1));
                    }
                } catch (IOException e) {
                    // The descriptor was closed while we listed them.
                }
            }
        }
        return inodes;
    }

    private long statusField(String name) throws IOException {
        for (String line : Files.readAllLines(Path.of("/proc", Long.toString(pid), "status"))) {
            if (line.startsWith(name)) {
                return Long.parseLong(line.replaceAll("\\D", ""));
            }
        }
        throw new IOException("no " + name + " for process " + pid);
    }
}
