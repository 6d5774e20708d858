package app.orvek.agent.search;

import app.orvek.agent.api.StreamJob;
import app.orvek.agent.api.EventSink;
import java.time.Duration;
import java.util.Set;
import java.util.function.Function;

/**
 * Runs a scan behind an event stream, on a thread of its own: a {@code progress} event about ten
 * times a second and an empty comment in between; then one {@code done} event. A client that
 * leaves stops the scan as soon as its connection closes (the pings are the fallback), and the
 * readers close their consumers at once.
 */
final class StreamedScan implements StreamJob {
    static final Duration PROGRESS_EVERY = Duration.ofMillis(100);
    private static final Duration PING_EVERY = Duration.ofMillis(40);

    private final Function<EventSink, Scan> scanInto;
    private final Set<String> clusters;
    private final Duration timeLimit;
    private final Function<Scan, ScanDone> finish;
    private final BulkJobs.Slot slot;
    private final String topic;

    /**
     * @param scanInto  the scan, given the sink its matches go to
     * @param clusters  the clusters whose registration change cancels the job
     * @param timeLimit how long the scan may run before it ends with TIMEOUT; null for no limit
     * @param finish    the final figures, once every reader is done
     */
    StreamedScan(Function<EventSink, Scan> scanInto, Set<String> clusters, Duration timeLimit, Function<Scan, ScanDone> finish,
                 BulkJobs.Slot slot, String topic) {
        this.scanInto = scanInto;
        this.clusters = clusters;
        this.timeLimit = timeLimit;
        this.finish = finish;
        this.slot = slot;
        this.topic = topic;
    }

    @Override
    public void start(EventSink sink) {
        Thread thread = new Thread(() -> run(sink), "orvek-" + slot.name + "-" + topic);
        thread.setDaemon(true);
        thread.start();
    }

    @Override
    public void abandon() {
        slot.close();
    }

    private void run(EventSink sink) {
        Scan scan = scanInto.apply(sink);
        try {
            slot.watch(clusters, () -> scan.stop(EndReason.CANCELLED, null));
            sink.onClientGone(() -> scan.stop(EndReason.CANCELLED, null));
            scan.start();
            long nextProgress = System.nanoTime();
            while (!scan.await(PING_EVERY)) {
                if (timeLimit != null && scan.elapsedMs() >= timeLimit.toMillis()) {
                    scan.stop(EndReason.TIMEOUT, null);
                }
                boolean open;
                if (System.nanoTime() - nextProgress >= 0) {
                    open = sink.send("progress", scan.progress());
                    nextProgress = System.nanoTime() + PROGRESS_EVERY.toNanos();
                } else {
                    open = sink.comment("");
                }
                if (!open) {
                    scan.stop(EndReason.CANCELLED, null);
                }
            }
            ScanDone done = finish.apply(scan);
            sink.send("progress", scan.progress());
            sink.send("done", done);
        } catch (InterruptedException e) {
            scan.stop(EndReason.CANCELLED, null);
            Thread.currentThread().interrupt();
        } finally {
            sink.close();
            slot.close();
        }
    }
}
