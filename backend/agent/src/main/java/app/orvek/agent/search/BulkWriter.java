package app.orvek.agent.search;

import app.orvek.agent.kafka.ClientCreation;
import app.orvek.agent.kafka.ClientSettings;
import app.orvek.agent.kafka.Deadline;
import app.orvek.agent.kafka.KafkaFailures;
import app.orvek.agent.store.Registration;
import java.time.Duration;
import java.util.Properties;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.atomic.AtomicLong;
import java.util.concurrent.atomic.AtomicReference;
import java.util.concurrent.locks.LockSupport;
import org.apache.kafka.clients.CommonClientConfigs;
import org.apache.kafka.clients.producer.KafkaProducer;
import org.apache.kafka.clients.producer.Producer;
import org.apache.kafka.clients.producer.ProducerConfig;
import org.apache.kafka.clients.producer.ProducerRecord;
import org.apache.kafka.common.KafkaException;
import org.apache.kafka.common.errors.RecordTooLargeException;

/**
 * Produces many records for an import or a copy, at most {@code rate} a second, on a producer of its
 * own. A record the cluster refuses for itself (too large, invalid) is counted as failed and the
 * writing goes on; any other failure (cluster gone, no rights, topic deleted) stops it.
 */
final class BulkWriter implements AutoCloseable {
    private static final Duration CLOSE_GRACE = Duration.ofSeconds(2);
    private static final long PACE_SLICE_NANOS = TimeUnit.MILLISECONDS.toNanos(100);

    /** The first failure, with where it happened (a line number, a source offset). */
    record Failure(long position, String message) {
    }

    private final Producer<byte[], byte[]> producer;
    private final String servers;
    private final Long rate;
    private final int maxRecordBytes;
    private final AtomicLong produced = new AtomicLong();
    private final AtomicLong failed = new AtomicLong();
    private final AtomicReference<Failure> firstFailure = new AtomicReference<>();
    private final long startNanos = System.nanoTime();
    private final AtomicLong sent = new AtomicLong();
    private volatile boolean fatal;
    private volatile boolean cancelled;

    private BulkWriter(Producer<byte[], byte[]> producer, String servers, Long rate, int maxRecordBytes) {
        this.producer = producer;
        this.servers = servers;
        this.rate = rate;
        this.maxRecordBytes = maxRecordBytes;
    }

    /** @param maxRecordBytes the target topic's max.message.bytes: no batch, and no record, may be larger */
    static BulkWriter open(Registration target, Long rate, int maxRecordBytes) {
        Properties p = ClientSettings.producer(target);
        p.put(CommonClientConfigs.CLIENT_ID_CONFIG, "orvek-bulk");
        // Many records in a row: wait a moment to fill batches instead of sending each alone.
        p.put(ProducerConfig.LINGER_MS_CONFIG, 10);
        // A batch the broker refuses as too large is split into batches of this size and sent again:
        // were it larger than the topic allows, the same batch would be refused over and over.
        p.put(ProducerConfig.BATCH_SIZE_CONFIG, Math.min(256 * 1024, maxRecordBytes));
        Producer<byte[], byte[]> producer = ClientCreation.create(() -> new KafkaProducer<byte[], byte[]>(p),
                Deadline.forCluster(target.bootstrapServers()));
        return new BulkWriter(producer, target.bootstrapServers(), rate, maxRecordBytes);
    }

    /**
     * Sends one record once it is due under the rate; false once writing must stop (a failure that is
     * not the record's, or a cancel). Several threads may send at once.
     */
    boolean send(ProducerRecord<byte[], byte[]> record, long position) {
        if (rate != null) {
            pace(sent.getAndIncrement());
        }
        if (stopped()) {
            return false;
        }
        int size = RecordSize.alone(record);
        if (size > maxRecordBytes) {
            // Refused here: sent, it would hold up the records batched with it until they time out.
            fail(position, new RecordTooLargeException("the record takes " + size
                    + " bytes in a batch, more than the topic's max.message.bytes (" + maxRecordBytes + ")"));
            return true;
        }
        try {
            producer.send(record, (written, e) -> {
                if (e == null) {
                    produced.incrementAndGet();
                } else {
                    fail(position, e);
                }
            });
        } catch (KafkaException e) {
            fail(position, e);
        }
        return !stopped();
    }

    private boolean stopped() {
        return fatal || cancelled;
    }

    private void fail(long position, Exception e) {
        failed.incrementAndGet();
        firstFailure.compareAndSet(null, new Failure(position, KafkaFailures.translate(e, servers).getMessage()));
        if (!KafkaFailures.isRecordsOwn(e)) {
            fatal = true;
        }
    }

    /** Waits until the record of this index is due under the rate, in short slices so that a cancel is seen. */
    private void pace(long index) {
        long due = startNanos + index * TimeUnit.SECONDS.toNanos(1) / rate;
        for (long wait = due - System.nanoTime(); wait > 0 && !stopped(); wait = due - System.nanoTime()) {
            LockSupport.parkNanos(Math.min(wait, PACE_SLICE_NANOS));
        }
    }

    /** Waits until every record sent so far is written or has failed (each within the producer's delivery bound). */
    void flush() {
        try {
            producer.flush();
        } catch (KafkaException e) {
            fail(sent.get(), e);
        }
    }

    void cancel() {
        cancelled = true;
    }

    /** True when a failure other than a refused record stopped the writing. */
    boolean broken() {
        return fatal;
    }

    long produced() {
        return produced.get();
    }

    long failed() {
        return failed.get();
    }

    Failure firstFailure() {
        return firstFailure.get();
    }

    @Override
    public void close() {
        try {
            producer.close(CLOSE_GRACE);
        } catch (KafkaException e) {
            // Whatever is still unsent is counted as not produced; nothing more to tell.
        }
    }
}
