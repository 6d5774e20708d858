package app.orvek.bench;

import app.orvek.harness.AgentProcess;
import java.io.IOException;
import java.net.InetSocketAddress;
import java.net.Socket;
import java.nio.ByteBuffer;
import java.nio.MappedByteBuffer;
import java.nio.channels.FileChannel;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardOpenOption;
import java.time.Duration;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Map;
import java.util.concurrent.TimeUnit;

/**
 * The desktop app from launch to the cluster list on screen, under Xvfb. The host offers no hook,
 * so the screen is watched: Xvfb keeps it in a file it maps, which the bench reads every few
 * milliseconds without a process of its own competing with the app. The figure is the moment the
 * final, settled picture appeared (saved as build/bench/run/app-start.png to look at).
 */
final class AppStartBench {
    private static final int WARMUPS = 1;
    private static final int RUNS = 7;
    private static final int AGENT_PORT = 8090;
    private static final long SETTLED_MS = 4_000;
    private static final long GIVE_UP_MS = 45_000;
    private static final String GOAL = "≤ 1.0 s";
    private static final long POLL_MS = 5;

    /** When the window first showed anything, and when it first showed its settled picture. */
    private record Launch(double firstPaint, double settled) {
    }

    static void run(Path root, Path bundle, String bootstrap, Path work, Figures figures) throws Exception {
        String figure = "2. App start to the cluster list on screen";
        Path host = root.resolve("build/orvek/orvek");
        if (!Files.isExecutable(host)) {
            figures.missing(figure, GOAL, "no host at build/orvek/orvek");
            return;
        }
        if (listening(AGENT_PORT)) {
            figures.missing(figure, GOAL, "port " + AGENT_PORT + " is taken by another agent");
            return;
        }
        Path data = work.resolve("app-data");
        try (AgentProcess agent = AgentProcess.spawn(Bench.stagedJava(bundle), Bench.stagedJar(bundle), data, "")) {
            agent.awaitHealthy(Duration.ofSeconds(60));
            Bench.register(agent.client, bootstrap);
        }
        int display = freeDisplay();
        Path screens = Files.createDirectories(work.resolve("screen"));
        Process xvfb = new ProcessBuilder("Xvfb", ":" + display, "-screen", "0", "1280x800x24", "-nolisten", "tcp",
                "-fbdir", screens.toString())
                .redirectErrorStream(true).redirectOutput(work.resolve("xvfb.log").toFile()).start();
        try (Screen screen = awaitDisplay(display, screens.resolve("Xvfb_screen0"))) {
            Map<String, String> registered = Map.of("DISPLAY", ":" + display, "ORVEK_AGENT_DATA_DIR", data.toString());
            for (int i = 0; i < WARMUPS; i++) {
                launchOnce(host, registered, screen, work, null);
            }
            List<Launch> quiet = launches(host, () -> registered, screen, work, "app-start.png");
            figures.add(figure, "median " + Stats.ms(settled(quiet)), GOAL, RUNS
                    + " launches under Xvfb, screen read every 5 ms; window first painted at " + Stats.ms(firstPaint(quiet)));
            try (BusyCore load = BusyCore.start()) {
                List<Launch> busy = launches(host, () -> registered, screen, work, null);
                figures.add(figure + ", under load", "median " + Stats.ms(settled(busy)), GOAL, RUNS + " launches; " + load.note());
            }
            List<Launch> fresh = launches(host, () -> freshHome(work, display), screen, work, "app-first-launch.png");
            figures.add("2. First launch, fresh home, to the empty cluster list", "median " + Stats.ms(settled(fresh)), GOAL, RUNS
                    + " launches, each with a home of its own (no profile, key file or database yet)");
        } finally {
            xvfb.destroy();
            xvfb.waitFor(10, TimeUnit.SECONDS);
        }
    }

    private interface Environment {
        Map<String, String> next() throws IOException;
    }

    private static List<Launch> launches(Path host, Environment environment, Screen screen, Path work, String picture)
            throws Exception {
        List<Launch> launches = new ArrayList<>();
        for (int i = 0; i < RUNS; i++) {
            launches.add(launchOnce(host, environment.next(), screen, work, i == 0 ? picture : null));
        }
        return launches;
    }

    /** A home nobody has launched the app in: the web profile, the agent's key file and database are all made anew. */
    private static Map<String, String> freshHome(Path work, int display) throws IOException {
        Path home = Files.createTempDirectory(Files.createDirectories(work.resolve("homes")), "home");
        return Map.of("DISPLAY", ":" + display, "HOME", home.toString(), "ORVEK_AGENT_DATA_DIR", "",
                "XDG_DATA_HOME", home.resolve(".local/share").toString(), "XDG_CACHE_HOME", home.resolve(".cache").toString(),
                "XDG_CONFIG_HOME", home.resolve(".config").toString());
    }

    private static double settled(List<Launch> launches) {
        return Stats.of(launches.stream().map(Launch::settled).toList()).p50();
    }

    private static double firstPaint(List<Launch> launches) {
        return Stats.of(launches.stream().map(Launch::firstPaint).toList()).p50();
    }

    private static Launch launchOnce(Path host, Map<String, String> environment, Screen screen, Path work, String picture)
            throws Exception {
        ProcessBuilder builder = new ProcessBuilder(host.toString())
                .redirectErrorStream(true).redirectOutput(work.resolve("host.log").toFile());
        builder.environment().putAll(environment);
        screen.changed();
        int blank = screen.fingerprint();
        long start = System.nanoTime();
        Process app = builder.start();
        try {
            double firstPaint = -1;
            double lastChange = 0;
            while (true) {
                double at = (System.nanoTime() - start) / 1e6;
                if (screen.changed()) {
                    lastChange = at;
                    firstPaint = firstPaint < 0 ? at : firstPaint;
                }
                if (firstPaint >= 0 && at - lastChange >= SETTLED_MS && screen.fingerprint() != blank) {
                    if (picture != null) {
                        new ProcessBuilder("import", "-display", environment.get("DISPLAY"), "-window", "root",
                                work.resolve(picture).toString()).start().waitFor(30, TimeUnit.SECONDS);
                    }
                    return new Launch(firstPaint, lastChange);
                }
                if (at > GIVE_UP_MS) {
                    throw new IllegalStateException("the window did not settle within " + GIVE_UP_MS + " ms");
                }
                Thread.sleep(POLL_MS);
            }
        } finally {
            stop(app);
        }
    }

    /** Ends the host and the agent it launched (a host ended by a signal leaves its agent running). */
    private static void stop(Process app) throws Exception {
        List<ProcessHandle> children = app.descendants().toList();
        app.destroy();
        if (!app.waitFor(10, TimeUnit.SECONDS)) {
            app.destroyForcibly().waitFor();
        }
        for (ProcessHandle child : children) {
            child.destroy();
            child.onExit().get(15, TimeUnit.SECONDS);
        }
    }

    /** Xvfb's screen as the file it maps: its pixels change in place as the window draws. */
    private static final class Screen implements AutoCloseable {
        private final FileChannel file;
        private final MappedByteBuffer pixels;
        private final ByteBuffer seen;

        Screen(Path path) throws IOException {
            file = FileChannel.open(path, StandardOpenOption.READ);
            pixels = file.map(FileChannel.MapMode.READ_ONLY, 0, file.size());
            seen = ByteBuffer.allocate(pixels.capacity());
            changed();
        }

        /** Whether the screen differs from the one seen last time; remembers it. */
        boolean changed() {
            if (pixels.mismatch(seen) < 0) {
                return false;
            }
            seen.clear();
            seen.put(pixels.duplicate());
            seen.clear();
            return true;
        }

        /** The screen seen last, in short. */
        int fingerprint() {
            return Arrays.hashCode(seen.array());
        }

        @Override
        public void close() throws IOException {
            file.close();
        }
    }

    private static int freeDisplay() {
        for (int n = 90; n < 200; n++) {
            if (!Files.exists(Path.of("/tmp/.X11-unix/X" + n)) && !Files.exists(Path.of("/tmp/.X" + n + "-lock"))) {
                return n;
            }
        }
        throw new IllegalStateException("no free X display number");
    }

    private static Screen awaitDisplay(int display, Path screen) throws InterruptedException, IOException {
        for (int i = 0; i < 100 && !(Files.exists(Path.of("/tmp/.X11-unix/X" + display)) && Files.exists(screen)); i++) {
            Thread.sleep(100);
        }
        return new Screen(screen);
    }

    private static boolean listening(int port) {
        try (Socket socket = new Socket()) {
            socket.connect(new InetSocketAddress("127.0.0.1", port), 500);
            return true;
        } catch (IOException e) {
            return false;
        }
    }
}
