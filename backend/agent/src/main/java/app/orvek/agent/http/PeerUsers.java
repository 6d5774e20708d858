package app.orvek.agent.http;

import java.net.InetSocketAddress;
import java.util.Locale;
import org.slf4j.LoggerFactory;

/**
 * Tells whether the program at the other end of a loopback connection runs as the agent's own OS
 * user. On Linux the kernel's socket tables name the owner of the caller's socket. On Windows the
 * same answer would come from the TCP table (GetExtendedTcpTable with TCP_TABLE_OWNER_PID_CONNECTIONS:
 * the process owning the caller's end) and that process's token user compared with the agent's; that
 * needs native calls the agent does not make yet, so there, as on every platform other than Linux,
 * callers are not checked and the agent says so when it starts.
 */
public interface PeerUsers {
    /**
     * @param caller the caller's end of the connection (its address and ephemeral port)
     * @param agent  the agent's end
     */
    Verdict check(InetSocketAddress caller, InetSocketAddress agent);

    /** Whether a connection may be served; {@code reason} says why not, for the caller and the log. */
    record Verdict(boolean sameUser, String reason) {
        static final Verdict SAME_USER = new Verdict(true, null);

        static Verdict refused(String reason) {
            return new Verdict(false, reason);
        }
    }

    static PeerUsers forThisPlatform() {
        String os = System.getProperty("os.name", "");
        if (os.toLowerCase(Locale.ROOT).startsWith("linux")) {
            return ProcNetPeerUsers.forThisProcess();
        }
        LoggerFactory.getLogger(PeerUsers.class).warn(
                "On {} the agent cannot tell which user a local caller runs as: every local program may call it", os);
        return (caller, agent) -> Verdict.SAME_USER;
    }
}
