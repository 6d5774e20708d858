package app.orvek.harness;

import java.io.BufferedReader;
import java.io.IOException;
import java.io.InputStreamReader;
import java.io.OutputStream;
import java.net.InetSocketAddress;
import java.net.Socket;
import java.net.SocketTimeoutException;
import java.net.URI;
import java.nio.charset.StandardCharsets;
import java.time.Duration;
import java.util.HashMap;
import java.util.Locale;
import java.util.Map;
import java.util.function.Predicate;

/**
 * A server-sent event stream over a plain socket, so a test decides exactly when the client
 * reads, stops reading or drops the connection. Read it line by line or event by event.
 */
public final class EventStream implements AutoCloseable {
    /** No event arrived within the wait. */
    public static final String TIMED_OUT = "\u0000timed out";
    private static final String EVENT_STREAM = "text/event-stream";

    /** One event: its type ("message" unless named) and its data lines joined. */
    public record Event(String name, String data) {
    }

    private final Socket socket;
    private final BufferedReader reader;
    private final int status;
    private final Map<String, String> headers;

    private EventStream(Socket socket, BufferedReader reader, int status, Map<String, String> headers) {
        this.socket = socket;
        this.reader = reader;
        this.status = status;
        this.headers = headers;
    }

    public static EventStream open(int port, String path) throws IOException {
        return open(port, path, 0);
    }

    /** A small receive buffer makes a client that stops reading push back on the agent soon. */
    public static EventStream open(int port, String path, int receiveBufferBytes) throws IOException {
        return open(port, "GET", path, Map.of("Accept", EVENT_STREAM), null, receiveBufferBytes);
    }

    public static EventStream open(String url, Map<String, String> headers) throws IOException {
        return open(url, EVENT_STREAM, headers);
    }

    /** @param accept the Accept header to send; null sends none */
    public static EventStream open(String url, String accept, Map<String, String> headers) throws IOException {
        Map<String, String> all = new HashMap<>(headers);
        if (accept != null) {
            all.put("Accept", accept);
        }
        URI uri = URI.create(url);
        return open(uri.getPort(), "GET", uri.getRawPath() + (uri.getRawQuery() == null ? "" : "?" + uri.getRawQuery()), all, null, 0);
    }

    /** A POST of a JSON body whose answer is an event stream, e.g. one that streams its progress. */
    public static EventStream post(int port, String path, Object body) throws IOException {
        return open(port, "POST", path, Map.of("Accept", EVENT_STREAM, "Content-Type", "application/json"),
                AgentClient.jsonText(body), 0);
    }

    /** Sends the request and reads the status line and headers. */
    private static EventStream open(int port, String method, String target, Map<String, String> headers, String body,
            int receiveBufferBytes) throws IOException {
        Socket socket = new Socket();
        if (receiveBufferBytes > 0) {
            socket.setReceiveBufferSize(receiveBufferBytes);
        }
        socket.connect(new InetSocketAddress("127.0.0.1", port), 5_000);
        socket.setSoTimeout(30_000);
        byte[] content = body == null ? new byte[0] : body.getBytes(StandardCharsets.UTF_8);
        StringBuilder request = new StringBuilder()
                // HTTP/1.0 keeps the body unchunked: it is the event stream itself, ended by closing.
                .append(method).append(' ').append(target).append(" HTTP/1.0\r\nHost: 127.0.0.1:").append(port)
                .append("\r\nCache-Control: no-cache\r\n");
        headers.forEach((name, value) -> request.append(name).append(": ").append(value).append("\r\n"));
        if (body != null) {
            request.append("Content-Length: ").append(content.length).append("\r\n");
        }
        OutputStream out = socket.getOutputStream();
        out.write(request.append("\r\n").toString().getBytes(StandardCharsets.ISO_8859_1));
        out.write(content);
        out.flush();
        BufferedReader reader = new BufferedReader(new InputStreamReader(socket.getInputStream(), StandardCharsets.UTF_8));
        String statusLine = reader.readLine();
        if (statusLine == null) {
            socket.close();
            throw new IOException("the agent closed the stream before answering");
        }
        int status = Integer.parseInt(statusLine.split(" ")[1]);
        Map<String, String> answered = new HashMap<>();
        for (String header = reader.readLine(); header != null && !header.isEmpty(); header = reader.readLine()) {
            int colon = header.indexOf(':');
            answered.put(header.substring(0, colon).trim().toLowerCase(Locale.ROOT), header.substring(colon + 1).trim());
        }
        return new EventStream(socket, reader, status, answered);
    }

    public int status() {
        return status;
    }

    /** An answer header by its case-insensitive name, or null. */
    public String header(String name) {
        return headers.get(name.toLowerCase(Locale.ROOT));
    }

    /** The first line matching; an AssertionError when the stream ends or the time is up first. */
    public String await(Predicate<String> wanted, Duration timeout) throws IOException {
        long end = System.currentTimeMillis() + timeout.toMillis();
        try {
            for (String line = readLine(end); line != null; line = readLine(end)) {
                if (wanted.test(line)) {
                    return line;
                }
            }
        } catch (SocketTimeoutException e) {
            throw new AssertionError("no matching line within " + timeout);
        }
        throw new AssertionError("the stream ended without a matching line");
    }

    /** The first data line's content. */
    public String awaitData(Duration timeout) throws IOException {
        return await(line -> line.startsWith("data:"), timeout).substring("data:".length()).trim();
    }

    /**
     * The next event, whatever its type; null when the agent ended the stream. Comments (keep-alives)
     * arrive between events, so the wait is bounded as a whole.
     */
    public Event next(Duration timeout) throws IOException {
        long end = System.currentTimeMillis() + timeout.toMillis();
        StringBuilder data = null;
        String name = "message";
        for (String line = readLine(end); line != null; line = readLine(end)) {
            if (line.startsWith("data:")) {
                String value = line.substring(line.startsWith("data: ") ? 6 : 5);
                data = data == null ? new StringBuilder(value) : data.append('\n').append(value);
            } else if (line.startsWith("event:")) {
                name = line.substring(6).trim();
            } else if (line.isEmpty() && data != null) {
                return new Event(name, data.toString());
            }
        }
        return null;
    }

    /**
     * The data of the next event of the default type; null when the agent ended the stream,
     * {@link #TIMED_OUT} when nothing came within {@code timeoutMs}.
     */
    public String nextData(int timeoutMs) throws IOException {
        long end = System.currentTimeMillis() + timeoutMs;
        try {
            for (Event event = next(Duration.ofMillis(timeoutMs)); event != null;
                    event = next(Duration.ofMillis(Math.max(1, end - System.currentTimeMillis())))) {
                if (event.name().equals("message")) {
                    return event.data();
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
            throw new SocketTimeoutException("nothing came within the wait");
        }
        // A line already read ahead needs no socket wait (and no system call to set one): a fast stream's reader keeps up.
        if (!reader.ready()) {
            socket.setSoTimeout((int) left);
        }
        return reader.readLine();
    }

    /** Waits until the agent closes the stream; answers false if it is still open after the wait. */
    public boolean awaitEnd(Duration timeout) {
        long end = System.currentTimeMillis() + timeout.toMillis();
        try {
            while (readLine(end) != null) {
                // Events and keep-alives until the end.
            }
            return true;
        } catch (SocketTimeoutException e) {
            return false;
        } catch (IOException e) {
            return true; // reset by the agent: ended as well
        }
    }

    @Override
    public void close() throws IOException {
        socket.close();
    }
}
