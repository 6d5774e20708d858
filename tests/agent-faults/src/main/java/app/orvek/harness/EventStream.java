package app.orvek.harness;

import java.io.BufferedReader;
import java.io.IOException;
import java.io.InputStreamReader;
import java.io.OutputStream;
import java.net.InetSocketAddress;
import java.net.Socket;
import java.net.SocketTimeoutException;
import java.nio.charset.StandardCharsets;

/**
 * A server-sent event stream over a plain socket, so a test decides exactly when the client
 * reads, stops reading or drops the connection.
 */
public final class EventStream implements AutoCloseable {
    /** No event arrived within the wait. */
    public static final String TIMED_OUT = "\u0000timed out";

    private final Socket socket;
    private final BufferedReader reader;
    public final int status;

    private EventStream(Socket socket, BufferedReader reader, int status) {
        this.socket = socket;
        this.reader = reader;
        this.status = status;
    }

    /**
     * Sends the GET and reads the status line and headers. A small receive buffer makes a
     * client that stops reading push back on the agent soon.
     */
    public static EventStream open(int port, String path, int receiveBufferBytes) throws IOException {
        Socket socket = new Socket();
        if (receiveBufferBytes > 0) {
            socket.setReceiveBufferSize(receiveBufferBytes);
        }
        socket.connect(new InetSocketAddress("127.0.0.1", port), 5_000);
        socket.setSoTimeout(30_000);
        OutputStream out = socket.getOutputStream();
        // HTTP/1.0 keeps the body unchunked: it is the event stream itself, ended by closing.
        out.write(("GET " + path + " HTTP/1.0\r\nHost: 127.0.0.1:" + port
                + "\r\nAccept: text/event-stream\r\nCache-Control: no-cache\r\n\r\n").getBytes(StandardCharsets.US_ASCII));
        out.flush();
        BufferedReader reader = new BufferedReader(new InputStreamReader(socket.getInputStream(), StandardCharsets.UTF_8));
        String statusLine = reader.readLine();
        if (statusLine == null) {
            socket.close();
            throw new IOException("the agent closed the stream before answering");
        }
        int status = Integer.parseInt(statusLine.split(" ")[1]);
        for (String header = reader.readLine(); header != null && !header.isEmpty(); header = reader.readLine()) {
            // Headers are not needed.
        }
        return new EventStream(socket, reader, status);
    }

    public static EventStream open(int port, String path) throws IOException {
        return open(port, path, 0);
    }

    /**
     * The data of the next event of the default type; null when the agent ended the stream,
     * {@link #TIMED_OUT} when nothing came within {@code timeoutMs}.
     */
    public String nextData(int timeoutMs) throws IOException {
        long end = System.currentTimeMillis() + timeoutMs;
        StringBuilder data = null;
        String type = null;
        try {
            // Comments (keep-alives) arrive between events, so the wait is bounded as a whole.
            for (String line = readLine(end); line != null; line = readLine(end)) {
                if (line.startsWith("data:")) {
                    String value = line.substring(line.startsWith("data: ") ? 6 : 5);
                    data = data == null ? new StringBuilder(value) : data.append('\n').append(value);
                } else if (line.startsWith("event:")) {
                    type = line.substring(6).trim();
                } else if (line.isEmpty() && data != null) {
                    if (type == null || type.equals("message")) {
                        return data.toString();
                    }
                    data = null;
                    type = null;
                }
            }
            return null;
        } catch (SocketTimeoutException e) {
            return TIMED_OUT;
        }
    }

    private String readLine(long endMillis) throws IOException {
        long left = endMillis - System.currentTimeMillis();
        if (left <= 0) {
            throw new SocketTimeoutException();
        }
        socket.setSoTimeout((int) left);
        return reader.readLine();
    }

    /** Waits until the agent closes the stream; answers false if it is still open after {@code timeoutMs}. */
    public boolean awaitEnd(long timeoutMs) throws IOException {
        long end = System.currentTimeMillis() + timeoutMs;
        while (System.currentTimeMillis() < end) {
            try {
                if (nextData((int) Math.max(1, end - System.currentTimeMillis())) == null) {
                    return true;
                }
            } catch (IOException e) {
                return true; // reset by the agent: ended as well
            }
        }
        return false;
    }

    @Override
    public void close() throws IOException {
        socket.close();
    }
}
