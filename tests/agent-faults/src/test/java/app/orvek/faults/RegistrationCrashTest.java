package app.orvek.faults;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import app.orvek.harness.AgentClient;
import app.orvek.harness.AgentProcess;
import app.orvek.harness.Sandbox;
import com.fasterxml.jackson.databind.JsonNode;
import java.io.UncheckedIOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.sql.Connection;
import java.sql.DriverManager;
import java.sql.ResultSet;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.HashSet;
import java.util.List;
import java.util.Map;
import java.util.Random;
import java.util.Set;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import java.util.concurrent.TimeUnit;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * The agent killed with SIGKILL at random moments while it writes registrations, and restarted:
 * its store must open, pass SQLite's integrity check and hold every change it answered 2xx.
 */
class RegistrationCrashTest {
    private static final int WRITES = 200;
    /** Registrations only: nothing here connects, so the address need not answer. */
    private static final String NOWHERE = "127.0.0.1:9";

    @TempDir
    Path dataDir;

    /** What the store must hold: acknowledged names, acknowledged deletions, and changes cut off mid-way. */
    private final Map<String, String> names = new HashMap<>();
    private final Set<String> deleted = new HashSet<>();
    private final Map<String, Set<String>> undecided = new HashMap<>();
    private volatile int writes;
    private int attempts;

    @Test
    void everyAnsweredWriteSurvivesKillsAtRandomMoments() throws Exception {
        long seed = System.nanoTime();
        Random random = new Random(seed);
        ExecutorService writer = Executors.newSingleThreadExecutor();
        int kills = 0;
        try {
            while (writes < WRITES) {
                AgentProcess agent = AgentProcess.start(dataDir);
                assertStoreHoldsAnsweredWrites(agent.client, "after kill " + kills + " (seed " + seed + ")");
                // A kill after a random number of writes plus a random few milliseconds, so that it lands
                // anywhere inside a request, however fast this machine writes.
                int killAt = Math.min(WRITES, writes + 8 + random.nextInt(30));
                Future<?> writing = writer.submit(() -> writeUntilKilled(agent.client, random));
                long giveUp = System.currentTimeMillis() + 30_000;
                while (writes < killAt && !writing.isDone() && System.currentTimeMillis() < giveUp) {
                    Thread.sleep(1);
                }
                Thread.sleep(random.nextInt(15));
                agent.kill();
                kills++;
                writing.get(60, TimeUnit.SECONDS);
                assertEquals("ok", integrityCheck(), "integrity after kill " + kills + " (seed " + seed + ")");
            }
            try (AgentProcess agent = AgentProcess.start(dataDir)) {
                assertStoreHoldsAnsweredWrites(agent.client, "at the end (seed " + seed + ")");
            }
        } finally {
            writer.shutdownNow();
        }
        System.out.printf("%d writes, %d kills, %d registrations kept (seed %d)%n", writes, kills, names.size(), seed);
        assertTrue(kills >= 3, "only " + kills + " kills happened during " + WRITES + " writes");
    }

    /** Creates, renames and deletes registrations until the agent stops answering. */
    private void writeUntilKilled(AgentClient agent, Random random) {
        while (writes < WRITES) {
            List<String> live = new ArrayList<>(names.keySet());
            int choice = live.isEmpty() ? 0 : random.nextInt(10);
            // Unique per attempt: a write cut off by a kill must not share its name with the next one.
            String name = "crash-" + attempts++;
            try {
                if (choice < 6) {
                    AgentClient.Reply reply = agent.post("/api/v1/clusters", Sandbox.cluster(name, NOWHERE, "PLAINTEXT"));
                    if (reply.status() == 201) {
                        names.put(reply.json().get("id").asText(), name);
                    }
                } else {
                    String id = live.get(random.nextInt(live.size()));
                    undecided.put(id, Set.of(names.get(id), choice < 9 ? name : "(deleted)"));
                    AgentClient.Reply reply = choice < 9
                            ? agent.put("/api/v1/clusters/" + id, Sandbox.cluster(name, NOWHERE, "PLAINTEXT"))
                            : agent.delete("/api/v1/clusters/" + id);
                    assertTrue(reply.status() / 100 == 2, "write refused: " + reply.status() + " " + reply.text());
                    undecided.remove(id);
                    if (choice < 9) {
                        names.put(id, name);
                    } else {
                        names.remove(id);
                        deleted.add(id);
                    }
                }
                writes++;
            } catch (UncheckedIOException e) {
                return; // killed mid-request: what it did is undecided
            }
        }
    }

    private void assertStoreHoldsAnsweredWrites(AgentClient agent, String when) throws Exception {
        Map<String, String> stored = new HashMap<>();
        for (JsonNode cluster : agent.get("/api/v1/clusters?page=0&size=1000").ok().json().get("content")) {
            stored.put(cluster.get("id").asText(), cluster.get("name").asText());
        }
        for (Map.Entry<String, String> expected : Map.copyOf(names).entrySet()) {
            Set<String> allowed = undecided.getOrDefault(expected.getKey(), Set.of(expected.getValue()));
            String actual = stored.getOrDefault(expected.getKey(), "(deleted)");
            assertTrue(allowed.contains(actual), when + ": " + expected.getKey() + " is " + actual + ", expected " + allowed);
            // A cut-off change that did land is the state from now on.
            if (actual.equals("(deleted)")) {
                names.remove(expected.getKey());
                deleted.add(expected.getKey());
            } else {
                names.put(expected.getKey(), actual);
            }
        }
        undecided.clear();
        for (String id : deleted) {
            assertTrue(!stored.containsKey(id), when + ": deleted " + id + " is back");
        }
    }

    private String integrityCheck() throws Exception {
        Path store;
        try (Stream<Path> files = Files.list(dataDir)) {
            store = files.filter(f -> f.toString().endsWith(".db")).findFirst().orElseThrow();
        }
        try (Connection c = DriverManager.getConnection("jdbc:sqlite:" + store);
             ResultSet rs = c.createStatement().executeQuery("PRAGMA integrity_check")) {
            return rs.getString(1);
        }
    }
}
