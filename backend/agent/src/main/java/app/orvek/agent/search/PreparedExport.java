package app.orvek.agent.search;

import java.io.OutputStream;
import java.time.Duration;
import java.util.Set;
import java.util.function.Predicate;
import org.apache.kafka.clients.consumer.ConsumerRecord;

/** An export checked and planned; its lines are written once the response is ready for them. */
final class PreparedExport {
    private static final Duration TICK = Duration.ofMillis(200);

    private final ScanPlan plan;
    private final Predicate<ConsumerRecord<byte[], byte[]>> filter;
    private final long limit;
    private final BulkJobs.Slot slot;
    private final String fileName;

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

    /** Writes every line on the calling thread's watch; returns once the scan ended, the slot given back. */
    void writeTo(OutputStream out) throws InterruptedException {
        try (slot) {
            ExportLines lines = new ExportLines(out, plan.decoder());
            Scan scan = new Scan(plan, filter, limit, lines, slot.name);
            slot.watch(Set.of(plan.registration().id()), () -> scan.stop(EndReason.CANCELLED,
                    "the cluster's registration changed or the agent is stopping"));
            scan.start();
            while (!scan.await(TICK)) {
                if (!lines.tick()) {
                    scan.stop(EndReason.CANCELLED, null);
                }
            }
            String error = scan.error();
            lines.finish(error == null ? null : "The export stopped before its end: " + error);
        }
    }

    void abandon() {
        slot.close();
    }
}
