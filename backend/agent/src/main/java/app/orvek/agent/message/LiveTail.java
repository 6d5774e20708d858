package app.orvek.agent.message;

import app.orvek.agent.api.EventSink;
import app.orvek.agent.kafka.Deadline;
import java.time.Duration;
import java.util.List;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.TimeUnit;
import org.apache.kafka.clients.consumer.Consumer;
import org.apache.kafka.clients.consumer.ConsumerRecord;
import org.apache.kafka.common.KafkaException;
import org.apache.kafka.common.errors.WakeupException;
import org.slf4j.Logger;
import org.slf4j.LoggerFactory;

/**
 * One live-tail stream, on two named threads: the reader owns the consumer and fills a bounded
 * buffer; the writer sends the buffer as events, with keep-alive comments in between, which also
 * reveal a client that went away. A client that makes no room in the buffer for a while is dropped.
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
    /** How long the reader waits for a client that takes nothing from a full buffer. */
    static final Duration STALL_LIMIT = Duration.ofSeconds(10);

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
            // Tells the client that records produced from now on will arrive.
            boolean open = sink.comment("tailing " + target.topic());
            long quietSince = System.nanoTime();
            while (open && !overflowed && !ended) {
                // Whatever the reader added meanwhile goes out in one write: a lone record at once,
                // a burst without a flush per record.
                List<MessageRecord> records = buffer.drain(TailBuffer.MAX_RECORDS, WRITE_SLICE);
                if (!records.isEmpty()) {
                    open = sink.sendAll(records);
                    quietSince = System.nanoTime();
                } else if (readerDone) {
                    return;
                } else if (System.nanoTime() - quietSince >= KEEP_ALIVE.toNanos()) {
                    open = sink.comment("keep-alive");
                    quietSince = System.nanoTime();
                }
            }
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        } catch (RuntimeException e) {
            // The server already let go of the response after the client disconnected.
            LOG.debug("Live tail of {} could not write: {}", target.topic(), e.toString());
        }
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
            started.countDown();
            long nextCheck = System.nanoTime() + LIVENESS_CHECK.toNanos();
            while (!ended) {
                for (ConsumerRecord<byte[], byte[]> record : c.poll(POLL)) {
                    if (!buffer.offer(MessageRecord.of(record, target.decoder()), STALL_LIMIT, () -> ended)) {
                        if (!ended) {
                            overflowed = true;
                            // The writer may be blocked on a client that stopped reading; this frees it.
                            writer.interrupt();
                            LOG.info("Live tail of {} dropped: the client stopped reading", target.topic());
                        }
                        return;
                    }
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
            if (c != null) {
                ReaderFactory.close(c);
            }
        }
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
