package app.orvek.agent.search;

import app.orvek.agent.api.StreamJob;
import app.orvek.agent.api.EventSink;
import app.orvek.agent.error.BadRequest;
import app.orvek.agent.kafka.AdminClients;
import app.orvek.agent.kafka.Deadline;
import app.orvek.agent.store.ClusterStore;
import app.orvek.agent.store.Registration;
import app.orvek.agent.topic.TopicLookup;
import java.util.List;
import java.util.Set;
import java.util.function.Predicate;
import org.apache.kafka.clients.admin.Admin;
import org.apache.kafka.clients.consumer.ConsumerRecord;
import org.apache.kafka.clients.producer.ProducerRecord;

/**
 * Copies a range of a topic, or a search's matches, to a topic of the same or another registered
 * cluster, on the agent: records go straight from the readers to a producer, never through the client.
 */
final class CopyService {
    private final ClusterStore store;
    private final AdminClients admins;
    private final ScanPlanner planner;
    private final BulkJobs jobs;

    CopyService(ClusterStore store, AdminClients admins, ScanPlanner planner, BulkJobs jobs) {
        this.store = store;
        this.admins = admins;
        this.planner = planner;
        this.jobs = jobs;
    }

    /** Checks both ends now, so that bad input and missing topics are answered before the stream opens. */
    StreamJob prepare(String clusterId, String topic, CopyRequest request) {
        if (request.targetTopic() == null || request.targetTopic().isBlank()) {
            throw new BadRequest("targetTopic is required");
        }
        if (request.limit() != null && request.limit() < 1) {
            throw new BadRequest("limit must be 1 or more");
        }
        String targetId = request.targetClusterId() == null ? clusterId : request.targetClusterId();
        if (targetId.equals(clusterId) && request.targetTopic().equals(topic)) {
            throw new BadRequest("A topic cannot be copied onto itself; choose another target topic");
        }
        ImportOptions options = request.options();
        SearchQuery query = request.query();
        RecordMatcher checked = query == null ? null : RecordMatcher.of(query);
        ScanPlan plan = planner.plan(clusterId, topic, request.range(), query);
        Predicate<ConsumerRecord<byte[], byte[]>> filter = checked == null ? record -> true : checked.decoding(plan.decoder());
        Registration target = store.get(targetId);
        Deadline deadline = Deadline.forCluster(target.bootstrapServers());
        Admin targetAdmin = admins.admin(target, deadline);
        int targetPartitions = TopicLookup.describe(targetAdmin, request.targetTopic(), deadline).partitions().size();
        int maxRecordBytes = TopicLookup.maxMessageBytes(targetAdmin, request.targetTopic(), deadline);
        if (options.keepPartition()) {
            plan.ranges().stream().filter(r -> r.size() > 0 && r.partition() >= targetPartitions).findFirst()
                    .ifPresent(r -> {
                        throw new BadRequest("The target topic has " + targetPartitions + " partitions, so partition "
                                + r.partition() + " cannot be kept; copy by key instead, or add partitions to the target");
                    });
        }
        BulkJobs.Slot slot = jobs.acquire("copy");
        BulkWriter writer;
        try {
            writer = BulkWriter.open(target, options.rate(), maxRecordBytes);
        } catch (RuntimeException e) {
            slot.close();
            throw e;
        }
        long limit = request.limit() == null ? Long.MAX_VALUE : request.limit();
        StreamedScan stream = new StreamedScan(
                sink -> new Scan(plan, filter, limit,
                        record -> writer.send(copyOf(record, request.targetTopic(), options), record.offset()), slot.name)
                        .whenStopped(writer::cancel),
                Set.copyOf(List.of(clusterId, targetId)), null, scan -> done(scan, writer), slot, topic);
        return new StreamJob() {
            @Override
            public void start(EventSink sink) {
                stream.start(sink);
            }

            @Override
            public void abandon() {
                writer.close();
                stream.abandon();
            }
        };
    }

    private static ProducerRecord<byte[], byte[]> copyOf(ConsumerRecord<byte[], byte[]> record, String topic,
                                                         ImportOptions options) {
        return new ProducerRecord<>(topic, options.keepPartition() ? record.partition() : null,
                options.keepTimestamps() ? record.timestamp() : null, record.key(), record.value(), record.headers());
    }

    /** Waits for the last records to be written, then tells how the copy ended. */
    private static ScanDone done(Scan scan, BulkWriter writer) {
        writer.flush();
        writer.close();
        ScanProgress figures = scan.progress();
        BulkWriter.Failure first = writer.firstFailure();
        boolean broken = writer.broken();
        String error = first == null ? scan.error()
                : "Writing the record of offset " + first.position() + " failed: " + first.message();
        return new ScanDone(broken ? EndReason.FAILED : scan.reason(), figures.scanned(), figures.total(),
                figures.matched(), figures.elapsedMs(), error, writer.produced(), writer.failed());
    }
}
