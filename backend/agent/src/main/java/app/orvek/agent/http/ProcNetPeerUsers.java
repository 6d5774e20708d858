package app.orvek.agent.http;

import java.io.IOException;
import java.io.UncheckedIOException;
import java.net.InetAddress;
import java.net.InetSocketAddress;
import java.net.UnknownHostException;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.file.Files;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.util.List;
import java.util.OptionalLong;

/**
 * Linux: the caller's socket is the one whose local end is the caller's address and port and whose
 * remote end is the agent's; the kernel lists it with its owner's uid in /proc/net/tcp, or in
 * /proc/net/tcp6 when the caller used an IPv6 socket (IPv4 addresses then appear v4-mapped).
 */
final class ProcNetPeerUsers implements PeerUsers {
    private static final List<Path> TABLES = List.of(Path.of("/proc/net/tcp"), Path.of("/proc/net/tcp6"));
    // Columns of a table row: "sl local_address rem_address st tx:rx tr:when retrnsmt uid ...".
    private static final int LOCAL = 1;
    private static final int REMOTE = 2;
    private static final int UID = 7;

    private final long agentUid;

    ProcNetPeerUsers(long agentUid) {
        this.agentUid = agentUid;
    }

    static ProcNetPeerUsers forThisProcess() {
        try {
            for (String line : Files.readAllLines(Path.of("/proc/self/status"))) {
                if (line.startsWith("Uid:")) {
                    // Real, effective, saved and file-system uid: sockets belong to the effective one.
                    return new ProcNetPeerUsers(Long.parseLong(line.split("\\s+")[2]));
                }
            }
        } catch (IOException e) {
            throw new UncheckedIOException("Cannot read the agent's own user from /proc/self/status", e);
        }
        throw new IllegalStateException("/proc/self/status names no user");
    }

    @Override
    public Verdict check(InetSocketAddress caller, InetSocketAddress agent) {
        OptionalLong owner = owner(caller, agent);
        if (owner.isEmpty()) {
            return Verdict.refused("the owner of this connection could not be found");
        }
        if (owner.getAsLong() != agentUid) {
            return Verdict.refused("this connection belongs to another user (uid " + owner.getAsLong()
                    + ", the agent runs as uid " + agentUid + ")");
        }
        return Verdict.SAME_USER;
    }

    private static OptionalLong owner(InetSocketAddress caller, InetSocketAddress agent) {
        String callerPort = String.format(":%04X", caller.getPort());
        for (Path table : TABLES) {
            List<String> rows;
            try {
                rows = Files.readAllLines(table);
            } catch (NoSuchFileException e) {
                continue; // IPv6 switched off
            } catch (IOException e) {
                throw new UncheckedIOException("Cannot read " + table, e);
            }
            for (String row : rows.subList(1, rows.size())) {
                String[] columns = row.trim().split("\\s+");
                if (columns[LOCAL].endsWith(callerPort)
                        && endpoint(columns[LOCAL]).equals(caller) && endpoint(columns[REMOTE]).equals(agent)) {
                    return OptionalLong.of(Long.parseLong(columns[UID]));
                }
            }
        }
        return OptionalLong.empty();
    }

    /** "0100007F:1F90": the address as 32-bit words in the kernel's byte order, then the port, all in hex. */
    private static InetSocketAddress endpoint(String column) {
        int colon = column.indexOf(':');
        String hex = column.substring(0, colon);
        ByteBuffer address = ByteBuffer.allocate(hex.length() / 2).order(ByteOrder.nativeOrder());
        for (int i = 0; i < hex.length(); i += 8) {
            address.putInt((int) Long.parseLong(hex.substring(i, i + 8), 16));
        }
        try {
            // A v4-mapped IPv6 address comes back as the IPv4 address, as Java reports such connections.
            return new InetSocketAddress(InetAddress.getByAddress(address.array()), Integer.parseInt(column.substring(colon + 1), 16));
        } catch (UnknownHostException e) {
            throw new IllegalStateException("Unreadable socket address " + column, e);
        }
    }
}
