package app.orvek.agent.http;

import app.orvek.agent.http.PeerUsers.Verdict;
import io.javalin.http.Context;
import io.javalin.http.ForbiddenResponse;
import java.net.InetSocketAddress;
import org.eclipse.jetty.ee10.servlet.ServletContextRequest;
import org.eclipse.jetty.server.ConnectionMetaData;
import org.slf4j.Logger;
import org.slf4j.LoggerFactory;

/**
 * Serves only connections opened by programs of the agent's own OS user: any other local user could
 * otherwise read and use every stored registration. Decided once per connection, when its first
 * request arrives, and kept with the connection.
 */
final class OwnUserOnly {
    private static final Logger LOG = LoggerFactory.getLogger(OwnUserOnly.class);
    private static final String VERDICT = OwnUserOnly.class.getName();

    private final PeerUsers peers;

    OwnUserOnly(PeerUsers peers) {
        this.peers = peers;
    }

    /** Runs before everything else; refuses by throwing. */
    void check(Context ctx) {
        ConnectionMetaData connection = ServletContextRequest.getServletContextRequest(ctx.req()).getConnectionMetaData();
        Verdict verdict = (Verdict) connection.getAttribute(VERDICT);
        if (verdict == null) {
            verdict = decide(connection);
            connection.setAttribute(VERDICT, verdict);
            if (!verdict.sameUser()) {
                LOG.warn("Refused a connection from {}: {}", connection.getRemoteSocketAddress(), verdict.reason());
            }
        }
        if (!verdict.sameUser()) {
            throw new ForbiddenResponse("Only programs of the agent's own user may call it; " + verdict.reason());
        }
    }

    private Verdict decide(ConnectionMetaData connection) {
        if (connection.getRemoteSocketAddress() instanceof InetSocketAddress caller
                && connection.getLocalSocketAddress() instanceof InetSocketAddress agent) {
            return peers.check(caller, agent);
        }
        return Verdict.refused("the connection has no network address to check");
    }
}
