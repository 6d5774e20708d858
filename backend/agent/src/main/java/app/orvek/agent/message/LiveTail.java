package app.orvek.agent.message;

import app.orvek.agent.api.EventSink;
import app.orvek.agent.kafka.Deadline;
import java.time.Duration;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.TimeUnit;
import org.apache.kafka.clients.consumer.Consumer;
import org.apache.kafka.clients.consumer.ConsumerRecord;
import org.apache.kafka.clients.consumer.ConsumerRecords;
import org.apache.kafka.common.KafkaException;
import org.apache.kafka.common.errors.WakeupException;
import org.slf4j.Logger;
import org.slf4j.LoggerFactory;

/**
 * One live-tail stream, on two named threads: the reader owns the consumer and fills a bounded
 * buffer; the writer sends the buffer as events, with keep-alive comments in between, which also
 * reveal a client that went away. A client that makes no room in the buffer for a while is dropped.
 * A small poll that finds the writer idle and nothing waiting is written by the reader itself, which
 * saves waking the writer for each record at modest rates; the writer then watches that write, and a
 * client that takes nothing of it for as long is dropped too.
 */
final class LiveTail {
    private static final Logger LOG = LoggerFactory.getLogger(LiveTail.class);

    static final Duration KEEP_ALIVE = Duration.ofSeconds(2);
    /** How often the reader asks the cluster for the end offsets, to notice a cluster that is gone. */
    static final Duration LIVENESS_CHECK = Duration.ofSeconds(5);
    private static final Duration POLL = Duration.ofMillis(500);
    /** A tail sits at the log end; the broker holds its fetch until records come or this passes. */
    private static final Duration FETCH_WAIT = Duration.ofMillis(100);
    private static final Duration WRITE_SLICE = Duration.ofMillis(250);
    private static final Duration START_TIMEOUT = Duration.ofSeconds(15);
    /** How long the reader waits for a client that takes nothing from a full buffer, or of its own write. */
    static final Duration STALL_LIMIT = Duration.ofSeconds(10);
    /**
     * The most records of one poll the reader writes itself; more go through the buffer, so that at high
     * rates the reader polls again while the writer writes.
     */
    static final int DIRECT_MAX_RECORDS = 16;

    private final TailTarget target;
    private final EventSink sink;
    private final TailBuffer buffer = new TailBuffer();
    private final CountDownLatch started = new CountDownLatch(1);
    private final Thread reader;
    private final Thread writer;
    private volatile boolean ended;
    private volatile boolean readerDone;
    private volatile boolean overflowed;
    private volatile Consumer<byte[], byte[]> consumer;
    /** When the reader's write of its own began, or 0 while it writes none. */
    private volatile long directSince;
    /** When anything was last written, for the keep-alive comments. */
    private volatile long lastSent;

    /** @param ended told once both threads are done */
    LiveTail(TailTarget target, String name, EventSink sink, java.util.function.Consumer<LiveTail> ended) {
        this.target = target;
        this.sink = sink;
        this.reader = new Thread(this::read, "orvek-tail-read-" + name);
        this.writer = new Thread(() -> {
            try {
                write();
            } finally {
                end();
                // A write of the reader's own to a client that stopped reading would hold it here.
                if (directSince != 0) {
                    reader.interrupt();
                }
                awaitReader();
                sink.close();
                ended.accept(this);
            }
        }, "orvek-tail-write-" + name);
        reader.setDaemon(true);
        writer.setDaemon(true);
    }

    String clusterId() {
        return target.registration().id();
    }

    /** Keeps the response open and starts both threads; returns at once. */
    void start() {
        sink.onClientGone(this::end);
        reader.start();
        writer.start();
    }

    /** Sends until the client leaves, the reader stops or the tail is ended. */
    private void write() {
        try {
            if (!started.await(START_TIMEOUT.toMillis(), TimeUnit.MILLISECONDS) || readerDone) {
                return;
            }
            boolean open = true;
            while (open && !overflowed && !ended) {
                // Whatever the reader added meanwhile goes out in one write: a lone record at once,
                // a burst without a flush per record.
                List<MessageRecord> records = buffer.drain(TailBuffer.MAX_RECORDS, WRITE_SLICE);
                if (!records.isEmpty()) {
                    try {
                        open = sink.sendAll(records);
                    } finally {
                        buffer.sent();
                    }
                    lastSent = System.nanoTime();
                } else if (readerDone) {
                    return;
                } else if (readerWriteStalled()) {
                    dropStalledClient(reader);
                    return;
                } else if (System.nanoTime() - lastSent >= KEEP_ALIVE.toNanos() && buffer.claimIdle()) {
                    try {
                        open = sink.comment("keep-alive");
                    } finally {
                        buffer.sent();
                    }
                    lastSent = System.nanoTime();
                }
            }
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        } catch (RuntimeException e) {
            // The server already let go of the response after the client disconnected.
            LOG.debug("Live tail of {} could not write: {}", target.topic(), e.toString());
        }
    }

    private boolean readerWriteStalled() {
        long since = directSince;
        return since != 0 && System.nanoTime() - since >= STALL_LIMIT.toNanos();
    }

    /** Frees the thread that may be blocked writing to a client that stopped reading, and ends the tail. */
    private void dropStalledClient(Thread blocked) {
        if (ended) {
            return;
        }
        overflowed = true;
        blocked.interrupt();
        LOG.info("Live tail of {} dropped: the client stopped reading", target.topic());
    }

    /** Stops the reader; its consumer is closed on its own thread. */
    void end() {
        ended = true;
        Consumer<byte[], byte[]> current = consumer;
        if (current != null) {
            current.wakeup();
        }
    }

    private void read() {
        Consumer<byte[], byte[]> c = null;
        try {
            c = ReaderFactory.create(target.registration(), "tail", FETCH_WAIT,
                    Deadline.forCluster(target.registration().bootstrapServers()));
            consumer = c;
            if (ended) {
                return;
            }
            c.assign(target.partitions());
            c.seekToEnd(target.partitions());
            // Fix the start now, so a record produced after the first comment is never skipped.
            for (var partition : target.partitions()) {
                c.position(partition, LIVENESS_CHECK);
            }
            // Tells the client that records produced from now on will arrive.
            if (!sink.comment("tailing " + target.topic())) {
                return;
            }
            lastSent = System.nanoTime();
            started.countDown();
            long nextCheck = System.nanoTime() + LIVENESS_CHECK.toNanos();
            while (!ended && !overflowed) {
                if (!deliver(c.poll(POLL))) {
                    return;
                }
                if (System.nanoTime() - nextCheck >= 0) {
                    c.endOffsets(target.partitions(), LIVENESS_CHECK);
                    nextCheck = System.nanoTime() + LIVENESS_CHECK.toNanos();
                }
            }
        } catch (WakeupException e) {
            // Ended on request.
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        } catch (RuntimeException e) {
            if (!ended) {
                LOG.info("Live tail of {} ended: {}", target.topic(), e instanceof KafkaException ? e.getMessage() : e.toString());
            }
        } finally {
            readerDone = true;
            started.countDown();
            // Set only to free a blocked write; the consumer must still close.
            Thread.interrupted();
            if (c != null) {
                ReaderFactory.close(c);
            }
        }
    }

    /** Hands the records on; false once the tail is over (the client left or stopped reading). */
    private boolean deliver(ConsumerRecords<byte[], byte[]> polled) throws InterruptedException {
        if (polled.isEmpty()) {
            return true;
        }
        if (polled.count() <= DIRECT_MAX_RECORDS && buffer.claimIdle()) {
            return writeDirectly(polled);
        }
        for (ConsumerRecord<byte[], byte[]> record : polled) {
            if (!buffer.offer(MessageRecord.of(record, target.decoder()), STALL_LIMIT, () -> ended)) {
                // The writer may be blocked on a client that stopped reading; this frees it.
                dropStalledClient(writer);
                return false;
            }
        }
        return true;
    }

    private boolean writeDirectly(ConsumerRecords<byte[], byte[]> polled) {
        List<MessageRecord> records = new ArrayList<>(polled.count());
        for (ConsumerRecord<byte[], byte[]> record : polled) {
            records.add(MessageRecord.of(record, target.decoder()));
        }
        directSince = System.nanoTime();
        boolean open;
        try {
            open = sink.sendAll(records);
        } finally {
            directSince = 0;
            buffer.sent();
        }
        lastSent = System.nanoTime();
        if (!open) {
            // The client left, or the writer gave up on it and interrupted this write.
            Thread.interrupted();
            end();
        }
        return open;
    }

    /** Waits until the stream's response is closed and both threads are done. */
    void awaitEnd(Duration timeout) throws InterruptedException {
        writer.join(timeout.toMillis());
    }

    private void awaitReader() {
        try {
            reader.join(START_TIMEOUT.toMillis());
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
    }
}
