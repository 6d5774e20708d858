package app.orvek.agent;

import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.net.InetAddress;
import java.net.ServerSocket;
import java.net.Socket;
import java.nio.charset.StandardCharsets;
import java.util.List;
import java.util.concurrent.CopyOnWriteArrayList;

/**
 * A TCP relay in front of a real listener: it passes every byte on unchanged, keeps what clients
 * sent and the local port of each connection it opened to the listener. It sees what the agent
 * would hand to whoever holds an address, and counts the agent's connections independently of it.
 */
public final class RecordingRelay implements AutoCloseable {
    private final ServerSocket server;
    private final int targetPort;
    private final ByteArrayOutputStream sent = new ByteArrayOutputStream();
    private final List<Integer> upstreamPorts = new CopyOnWriteArrayList<>();
    private final List<Socket> sockets = new CopyOnWriteArrayList<>();

    private RecordingRelay(int targetPort) throws IOException {
        this.server = new ServerSocket(0, 50, InetAddress.getLoopbackAddress());
        this.targetPort = targetPort;
        daemon(this::acceptAll);
    }

    /** A relay to the given port on this machine. */
    public static RecordingRelay to(int targetPort) throws IOException {
        return new RecordingRelay(targetPort);
    }

    /** The relay's address in bootstrap-server form. */
    public String address() {
        return "127.0.0.1:" + server.getLocalPort();
    }

    /** The connections clients opened so far. */
    public int connections() {
        return upstreamPorts.size();
    }

    /** The local ports of the relay's connections to the listener, as the listener sees them. */
    public List<Integer> upstreamPorts() {
        return List.copyOf(upstreamPorts);
    }

    /** True when clients sent this text (UTF-8) in any one connection. */
    public boolean received(String text) {
        synchronized (sent) {
            return sent.toString(StandardCharsets.ISO_8859_1)
                    .contains(new String(text.getBytes(StandardCharsets.UTF_8), StandardCharsets.ISO_8859_1));
        }
    }

    private void acceptAll() {
        try {
            while (true) {
                Socket client = server.accept();
                Socket upstream = new Socket(InetAddress.getLoopbackAddress(), targetPort);
                sockets.add(client);
                sockets.add(upstream);
                upstreamPorts.add(upstream.getLocalPort());
                daemon(() -> pump(client, upstream, true));
                daemon(() -> pump(upstream, client, false));
            }
        } catch (IOException e) {
            // closed at the end of the test
        }
    }

    private void pump(Socket from, Socket to, boolean record) {
        byte[] buffer = new byte[8192];
        try (InputStream in = from.getInputStream(); OutputStream out = to.getOutputStream()) {
            for (int n; (n = in.read(buffer)) > 0; ) {
                if (record) {
                    synchronized (sent) {
                        sent.write(buffer, 0, n);
                    }
                }
                out.write(buffer, 0, n);
            }
        } catch (IOException e) {
            // either side closed
        } finally {
            closeQuietly(from);
            closeQuietly(to);
        }
    }

    private static void daemon(Runnable work) {
        Thread thread = new Thread(work, "recording-relay");
        thread.setDaemon(true);
        thread.start();
    }

    private static void closeQuietly(Socket socket) {
        try {
            socket.close();
        } catch (IOException e) {
            // already closed
        }
    }

    @Override
    public void close() throws IOException {
        server.close();
        sockets.forEach(RecordingRelay::closeQuietly);
    }
}
