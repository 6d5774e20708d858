package app.orvek.bench;

import java.util.List;
import java.util.concurrent.TimeUnit;

/** A peer tool run as a cold process; its figure is the median wall time of a few runs. */
final class PeerCommand {
    private PeerCommand() {
    }

    static double medianMillis(List<String> command, int runs) throws Exception {
        double[] millis = new double[runs];
        for (int i = 0; i < runs; i++) {
            long start = System.nanoTime();
            Process process = new ProcessBuilder(command)
                    .redirectOutput(ProcessBuilder.Redirect.DISCARD)
                    .redirectError(ProcessBuilder.Redirect.DISCARD)
                    .start();
            if (!process.waitFor(120, TimeUnit.SECONDS)) {
                process.destroyForcibly();
                throw new IllegalStateException("timed out: " + String.join(" ", command));
            }
            if (process.exitValue() != 0) {
                throw new IllegalStateException("exit " + process.exitValue() + ": " + String.join(" ", command));
            }
            millis[i] = (System.nanoTime() - start) / 1e6;
        }
        return Stats.median(millis);
    }
}
