package app.orvek.faults;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assertions.fail;

import app.orvek.harness.AgentClient;
import app.orvek.harness.RunningAgent;
import com.fasterxml.jackson.databind.JsonNode;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.io.UncheckedIOException;
import java.net.InetSocketAddress;
import java.net.Socket;
import java.net.http.HttpTimeoutException;
import java.nio.charset.StandardCharsets;
import java.time.Duration;
import java.util.List;
import java.util.UUID;
import java.util.concurrent.CopyOnWriteArrayList;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.ScheduledExecutorService;
import java.util.concurrent.TimeUnit;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.extension.RegisterExtension;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.ValueSource;

/**
 * Clients that send their bodies slowly, stop half-way or leave, as a hostile or broken local program
 * may: they get the JSON error body or are let go with one log line, and hundreds of them at once do
 * not keep the agent from answering everyone else.
 */
class SlowClientsTest {
    private static final int TRICKLERS = 300;
    /** Only a bound against hanging: the point is that an answer comes at all. */
    private static final Duration ANSWER_BOUND = Duration.ofSeconds(45);

    @RegisterExtension
    static final RunningAgent AGENT = new RunningAgent();

    @Test
    void manyTricklingBodiesDoNotStopOthersBeingAnswered() throws Exception {
        List<Socket> tricklers = new CopyOnWriteArrayList<>();
        ExecutorService connecting = Executors.newFixedThreadPool(32);
        ScheduledExecutorService trickling = Executors.newSingleThreadScheduledExecutor();
        try {
            // Each sends its head and one byte of a 1,000-byte body, then one byte every 5 s.
            for (int i = 0; i < TRICKLERS; i++) {
                connecting.submit(() -> {
                    Socket socket = new Socket();
                    try {
                        socket.connect(new InetSocketAddress("127.0.0.1", AGENT.port()), 60_000);
                        tricklers.add(socket);
                        sendHead(socket, 1_000);
                        socket.getOutputStream().write('{');
                    } catch (IOException e) {
                        // Let go by the agent, as it may.
                    }
                    return null;
                });
            }
            trickling.scheduleAtFixedRate(() -> {
                for (Socket socket : tricklers) {
                    try {
                        socket.getOutputStream().write(' ');
                    } catch (IOException e) {
                        // Let go by the agent, as it may.
                    }
                }
            }, 5, 5, TimeUnit.SECONDS);
            connecting.shutdown();
            connecting.awaitTermination(3, TimeUnit.SECONDS);

            try {
                AgentClient.Reply health = AGENT.process().client.send(AGENT.process().client.request("/actuator/health").timeout(ANSWER_BOUND).GET());
                assertEquals(200, health.status(), health.text());
            } catch (UncheckedIOException e) {
                assertTrue(e.getCause() instanceof HttpTimeoutException, e.toString());
                fail("no health answer within " + ANSWER_BOUND + " while " + tricklers.size() + " connections trickled bodies");
            }
        } finally {
            trickling.shutdownNow();
            connecting.shutdownNow();
            for (Socket socket : tricklers) {
                socket.close();
            }
        }
    }

    /** A body that comes too slowly, or stops coming, is answered 408 with the JSON error body. */
    @ParameterizedTest
    @ValueSource(strings = {"trickles", "stops"})
    void aBodyThatDoesNotArriveInTimeGetsTheJsonError(String how) throws Exception {
        try (Socket socket = new Socket()) {
            socket.connect(new InetSocketAddress("127.0.0.1", AGENT.port()), 5_000);
            socket.setSoTimeout((int) ANSWER_BOUND.toMillis());
            sendHead(socket, 100);
            socket.getOutputStream().write("{\"na".getBytes(StandardCharsets.US_ASCII));
            if (how.equals("trickles")) {
                Thread.sleep(2_000);
                socket.getOutputStream().write('m');
            }
            String answer = readAnswer(socket.getInputStream());
            assertTrue(answer.startsWith("HTTP/1.1 408 "), answer);
            assertTrue(answer.toLowerCase().contains("content-type: application/json"), answer);
            JsonNode body = AgentClient.JSON.readTree(answer.substring(answer.indexOf("\r\n\r\n") + 4));
            assertFalse(body.path("message").asText().isBlank(), answer);
            assertEquals("Request Timeout", body.path("error").asText(), answer);
        }
    }

    @Test
    void aClientThatLeavesMidBodyIsLoggedInOneLine() throws Exception {
        long before = AGENT.process().log().lines().count();
        String path = "/api/v1/clusters/leaver-" + UUID.randomUUID();
        try (Socket socket = new Socket()) {
            socket.connect(new InetSocketAddress("127.0.0.1", AGENT.port()), 5_000);
            sendHead(socket, "PUT " + path, 100);
            socket.getOutputStream().write("{\"na".getBytes(StandardCharsets.US_ASCII));
            socket.getOutputStream().flush();
            Thread.sleep(500);
        }
        assertTrue(Eventually.holds(20_000, () -> AGENT.process().log().contains(path)), "nothing logged:\n" + AGENT.process().log());
        Thread.sleep(500);
        List<String> logged = AGENT.process().log().lines().skip(before).toList();
        List<String> about = logged.stream().filter(line -> line.contains(path)).toList();
        assertEquals(1, about.size(), String.join("\n", logged));
        assertTrue(about.get(0).contains(" INFO "), about.get(0));
        assertTrue(logged.stream().noneMatch(line -> line.startsWith("\tat ") || line.contains("EofException")),
                String.join("\n", logged));
    }

    private void sendHead(Socket socket, int contentLength) throws IOException {
        sendHead(socket, "POST /api/v1/clusters", contentLength);
    }

    private void sendHead(Socket socket, String requestLine, int contentLength) throws IOException {
        OutputStream out = socket.getOutputStream();
        out.write((requestLine + " HTTP/1.1\r\nHost: 127.0.0.1:" + AGENT.port()
                + "\r\nContent-Type: application/json\r\nContent-Length: " + contentLength + "\r\n\r\n")
                .getBytes(StandardCharsets.US_ASCII));
        out.flush();
    }

    private static String readAnswer(InputStream in) throws IOException {
        return new String(in.readAllBytes(), StandardCharsets.UTF_8);
    }
}
