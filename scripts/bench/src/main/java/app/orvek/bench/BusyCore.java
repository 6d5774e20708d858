package app.orvek.bench;

import app.orvek.harness.ProcessProbe;

import java.io.IOException;
import java.util.concurrent.TimeUnit;

/**
 * The load case: a second process that keeps one core busy while a figure is taken again, so that
 * "under load" is measured rather than told. It is a shell loop with no system calls, at the same
 * priority as everything else; {@link #cores()} says how much of a core it really got, since the
 * machine's other work competes with it too.
 */
final class BusyCore implements AutoCloseable {
    /** Said beside every figure taken under this load. */
    static final String CASE = "one core kept busy by a second process";

    private final Process spin;
    private final ProcessProbe probe;
    private final long startedNanos = System.nanoTime();

    private BusyCore(Process spin) {
        this.spin = spin;
        this.probe = new ProcessProbe(spin.pid());
    }

    static BusyCore start() throws IOException {
        Process spin = new ProcessBuilder("sh", "-c", "while :; do :; done")
                .redirectErrorStream(true).redirectOutput(ProcessBuilder.Redirect.DISCARD).start();
        // A bench that dies half-way must not leave a spinning process on a shared machine.
        Runtime.getRuntime().addShutdownHook(new Thread(spin::destroyForcibly));
        return new BusyCore(spin);
    }

    /** The share of one core the loop has used since it started (1.0 = a whole core). */
    double cores() throws IOException {
        return probe.cpuSeconds() / ((System.nanoTime() - startedNanos) / 1e9);
    }

    /** What to write beside a figure: the load case and what the loop got of a core. */
    String note() throws IOException {
        return String.format("%s (it used %.2f of a core)", CASE, cores());
    }

    @Override
    public void close() throws InterruptedException {
        spin.destroyForcibly().waitFor(10, TimeUnit.SECONDS);
    }
}
