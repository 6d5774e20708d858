package app.orvek.agent.search;

import java.io.OutputStream;
import java.time.Duration;
import java.util.Set;
import java.util.function.Predicate;
import org.apache.kafka.clients.consumer.ConsumerRecord;

/** An export checked and planned; its lines are written once the response is ready for them. */
final class PreparedExport {
    private static final Duration TICK = Duration.ofMillis(200);
    private static final String STOPPED = "stopped on request";

    private final ScanPlan plan;
    private final Predicate<ConsumerRecord<byte[], byte[]>> filter;
    private final long limit;
    private final BulkJobs.Slot slot;
    private final String fileName;
    private volatile ExportLines written;
    private volatile String error;
    private volatile boolean done;
    private volatile Runnable onDone = () -> { };
    private volatile Scan running;
    private volatile boolean stopRequested;

    PreparedExport(ScanPlan plan, Predicate<ConsumerRecord<byte[], byte[]>> filter, long limit, BulkJobs.Slot slot,
                   String fileName) {
        this.plan = plan;
        this.filter = filter;
        this.limit = limit;
        this.slot = slot;
        this.fileName = fileName;
    }

    String fileName() {
        return fileName;
    }

    /** Offsets in the range: an upper bound of the lines to come, for a progress bar. */
    long total() {
        return plan.total();
    }

    /** How far the download has come; all zero until it starts. */
    ExportProgress progress() {
        ExportLines lines = written;
        return lines == null ? new ExportProgress(0, 0, total(), done, error)
                : new ExportProgress(lines.records(), lines.bytes(), total(), done, error);
    }

    /** Runs once the lines are all written (or the export stopped); set before {@link #writeTo}. */
    void whenDone(Runnable action) {
        onDone = action;
    }

    /** Writes every line on the calling thread's watch; returns once the scan ended, the slot given back. */
    void writeTo(OutputStream out) throws InterruptedException {
        try (slot) {
            ExportLines lines = new ExportLines(out, plan.decoder());
            written = lines;
            Scan scan = new Scan(plan, filter, limit, lines, slot.name);
            running = scan;
            if (stopRequested) {
                scan.stop(EndReason.CANCELLED, STOPPED);
            }
            slot.watch(Set.of(plan.registration().id()), () -> scan.stop(EndReason.CANCELLED,
                    "the cluster's registration changed or the agent is stopping"));
            scan.start();
            while (!scan.await(TICK)) {
                if (!lines.tick()) {
                    scan.stop(EndReason.CANCELLED, null);
                }
            }
            String failure = scan.error();
            lines.finish(failure == null ? null : "The export stopped before its end: " + failure);
            error = failure != null ? failure
                    : scan.reason() == EndReason.CANCELLED ? "The download was stopped before its end" : null;
        } finally {
            done = true;
            onDone.run();
        }
    }

    /** Stops a download on the user's request; its file ends with a line that says so. */
    void stop() {
        stopRequested = true;
        Scan scan = running;
        if (scan != null) {
            scan.stop(EndReason.CANCELLED, STOPPED);
        }
    }

    void abandon() {
        slot.close();
    }
}
