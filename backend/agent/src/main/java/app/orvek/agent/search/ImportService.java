package app.orvek.agent.search;

import app.orvek.agent.error.BadRequest;
import app.orvek.agent.kafka.AdminClients;
import app.orvek.agent.kafka.ClusterSession;
import app.orvek.agent.store.ClusterStore;
import app.orvek.agent.topic.TopicLookup;
import java.io.IOException;
import java.io.InputStream;
import java.io.UncheckedIOException;
import java.util.Set;
import org.apache.kafka.clients.producer.ProducerRecord;

/**
 * Produces the records of a JSON Lines body as it streams in. Each line is checked whole before its
 * record is sent, so a malformed line stops the import with nothing from it on produced.
 */
final class ImportService {
    private final ClusterStore store;
    private final AdminClients admins;
    private final BulkJobs jobs;

    ImportService(ClusterStore store, AdminClients admins, BulkJobs jobs) {
        this.store = store;
        this.admins = admins;
        this.jobs = jobs;
    }

    ImportResult importLines(String clusterId, String topic, ImportOptions options, InputStream body) {
        ClusterSession s = ClusterSession.open(store, admins, clusterId);
        int partitions = TopicLookup.describe(s.admin(), topic, s.deadline()).partitions().size();
        int maxRecordBytes = TopicLookup.maxMessageBytes(s.admin(), topic, s.deadline());
        try (BulkJobs.Slot slot = jobs.acquire("import");
             BulkWriter writer = BulkWriter.open(s.registration(), options.rate(), maxRecordBytes)) {
            slot.watch(Set.of(clusterId), writer::cancel);
            boolean complete = produceLines(new NdjsonLines(body), topic, options, partitions, writer);
            writer.flush();
            BulkWriter.Failure first = writer.firstFailure();
            return new ImportResult(writer.produced(), writer.failed(),
                    first == null ? null : new ImportResult.ImportFailure(first.position(), first.message()),
                    complete && !writer.broken() && !slot.cancelled());
        }
    }

    /** True when every line was read; false when the writer had to stop. */
    private static boolean produceLines(NdjsonLines lines, String topic, ImportOptions options, int partitions,
                                        BulkWriter writer) {
        try {
            while (next(lines, writer)) {
                if (lines.blank()) {
                    continue;
                }
                if (!writer.send(parse(lines, topic, options, partitions, writer), lines.number())) {
                    return false;
                }
            }
            return true;
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
    }

    private static boolean next(NdjsonLines lines, BulkWriter writer) throws IOException {
        try {
            return lines.next();
        } catch (BadLine e) {
            throw refused(lines.number(), e, writer);
        }
    }

    private static ProducerRecord<byte[], byte[]> parse(
            NdjsonLines lines, String topic, ImportOptions options, int partitions, BulkWriter writer) {
        try {
            return ImportLine.parse(lines.bytes(), lines.length(), topic, options, partitions);
        } catch (BadLine e) {
            throw refused(lines.number(), e, writer);
        }
    }

    /** The lines before the bad one are written out first, so the answer can say how many went. */
    private static BadRequest refused(long line, BadLine e, BulkWriter writer) {
        writer.flush();
        return new BadRequest("line " + line + ": " + e.getMessage() + "; nothing from line " + line
                + " on was produced (" + writer.produced() + " records before it were)");
    }
}
