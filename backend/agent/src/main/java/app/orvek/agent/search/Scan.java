package app.orvek.agent.search;

import app.orvek.agent.error.AgentException;
import app.orvek.agent.kafka.Deadline;
import app.orvek.agent.kafka.KafkaFailures;
import app.orvek.agent.message.ReaderFactory;
import java.time.Duration;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.HashMap;
import java.util.Iterator;
import java.util.List;
import java.util.Map;
import java.util.Properties;
import java.util.Set;
import java.util.concurrent.ConcurrentHashMap;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.atomic.AtomicInteger;
import java.util.concurrent.atomic.AtomicLong;
import java.util.concurrent.atomic.AtomicReference;
import java.util.function.Predicate;
import org.apache.kafka.clients.consumer.Consumer;
import org.apache.kafka.clients.consumer.ConsumerRecord;
import org.apache.kafka.clients.consumer.ConsumerConfig;
import org.apache.kafka.clients.consumer.ConsumerRecords;
import org.apache.kafka.common.KafkaException;
import org.apache.kafka.common.TopicPartition;
import org.apache.kafka.common.errors.WakeupException;
import org.slf4j.Logger;
import org.slf4j.LoggerFactory;

/**
 * Reads a plan's offset ranges on up to {@link #MAX_READERS} assign-only consumers in parallel,
 * each on its own thread, and hands every record that passes the filter to the sink on that thread.
 * Memory stays bounded whatever the topic's size: the consumers' fetches are bounded and a sink
 * that cannot keep up (a slow client) holds its reader back rather than letting records pile up.
 */
final class Scan {
    private static final Logger LOG = LoggerFactory.getLogger(Scan.class);

    /** Parallel readers per scan: more than the cores gains nothing on one broker and costs connections. */
    static final int MAX_READERS = Math.max(2, Math.min(4, Runtime.getRuntime().availableProcessors()));
    private static final Duration POLL = Duration.ofMillis(200);
    /** Partitions at their range end are paused, so a fetch rarely waits at a log end at all. */
    private static final Duration FETCH_WAIT = Duration.ofMillis(50);
    private static final Properties SCAN_SETTINGS = scanSettings();

    /** Receives matching records on reader threads; false when nobody takes them any more. */
    interface Sink {
        boolean accept(ConsumerRecord<byte[], byte[]> record);
    }

    private record Outcome(EndReason reason, String error) {
    }

    private final ScanPlan plan;
    private final Predicate<ConsumerRecord<byte[], byte[]>> filter;
    private final long limit;
    private final Sink sink;
    private final Map<Integer, AtomicLong> positions = new HashMap<>();
    private final AtomicLong matched = new AtomicLong();
    private final AtomicReference<Outcome> outcome = new AtomicReference<>();
    private final Set<Consumer<byte[], byte[]>> consumers = ConcurrentHashMap.newKeySet();
    private final List<Thread> readers = new ArrayList<>();
    private final CountDownLatch ended;
    private final AtomicInteger readersLeft;
    private final long startNanos = System.nanoTime();
    private volatile Runnable onStop = () -> { };

    /**
     * @param limit      the most records to hand to the sink; the scan ends with LIMIT on reaching it
     * @param job        names the reader threads: orvek-{job}-read{n}-{topic}
     */
    Scan(ScanPlan plan, Predicate<ConsumerRecord<byte[], byte[]>> filter, long limit, Sink sink, String job) {
        this.plan = plan;
        this.filter = filter;
        this.limit = limit;
        this.sink = sink;
        plan.ranges().forEach(r -> positions.put(r.partition(), new AtomicLong(r.start())));
        List<List<PartitionRange>> shares = shares(plan.ranges());
        this.ended = new CountDownLatch(1);
        this.readersLeft = new AtomicInteger(shares.size());
        for (int i = 0; i < shares.size(); i++) {
            List<PartitionRange> share = shares.get(i);
            Thread reader = new Thread(() -> read(share), "orvek-" + job + "-read" + i + "-" + plan.topic());
            reader.setDaemon(true);
            readers.add(reader);
        }
    }

    private static Properties scanSettings() {
        Properties p = new Properties();
        // Fewer, larger fetches: a scan reads every record of its range; the memory they take is
        // bounded by these sizes, whatever the topic's size.
        p.put(ConsumerConfig.MAX_PARTITION_FETCH_BYTES_CONFIG, 4 * 1024 * 1024);
        p.put(ConsumerConfig.FETCH_MAX_BYTES_CONFIG, 16 * 1024 * 1024);
        // Checking every record's CRC costs a scan a large share of its time; TCP and the broker's
        // own checks guard the bytes, and a search or export only reads them.
        p.put(ConsumerConfig.CHECK_CRCS_CONFIG, false);
        // A poll turns its records into objects without looking at a stop request; smaller polls
        // let a stopped reader notice within milliseconds.
        p.put(ConsumerConfig.MAX_POLL_RECORDS_CONFIG, 2_000);
        return p;
    }

    /** Spreads the ranges that hold offsets over the readers, largest first onto the least loaded. */
    private static List<List<PartitionRange>> shares(List<PartitionRange> ranges) {
        List<PartitionRange> work = ranges.stream().filter(r -> r.size() > 0)
                .sorted(Comparator.comparingLong(PartitionRange::size).reversed()).toList();
        int count = Math.min(work.size(), MAX_READERS);
        List<List<PartitionRange>> shares = new ArrayList<>();
        long[] load = new long[count];
        for (int i = 0; i < count; i++) {
            shares.add(new ArrayList<>());
        }
        for (PartitionRange range : work) {
            int least = 0;
            for (int i = 1; i < count; i++) {
                if (load[i] < load[least]) {
                    least = i;
                }
            }
            shares.get(least).add(range);
            load[least] += range.size();
        }
        return shares;
    }

    void start() {
        if (readers.isEmpty()) {
            finish(new Outcome(EndReason.COMPLETED, null));
            ended.countDown();
            return;
        }
        readers.forEach(Thread::start);
    }

    /** Also stops what a sink holds up (a paced writer) when the scan ends; set before {@link #start}. */
    Scan whenStopped(Runnable action) {
        onStop = action;
        return this;
    }

    /** Ends the scan for the given reason unless it has ended already; readers stop at once. */
    void stop(EndReason reason, String error) {
        finish(new Outcome(reason, error));
    }

    private void finish(Outcome end) {
        if (outcome.compareAndSet(null, end)) {
            consumers.forEach(Consumer::wakeup);
            onStop.run();
        }
    }

    private boolean stopped() {
        return outcome.get() != null;
    }

    /** True once every reader is done and its consumer closed. */
    boolean await(Duration timeout) throws InterruptedException {
        return ended.await(timeout.toNanos(), TimeUnit.NANOSECONDS);
    }

    /** Why the scan ended; null while it runs. */
    EndReason reason() {
        Outcome end = outcome.get();
        return end == null ? null : end.reason();
    }

    String error() {
        Outcome end = outcome.get();
        return end == null ? null : end.error();
    }

    long elapsedMs() {
        return TimeUnit.NANOSECONDS.toMillis(System.nanoTime() - startNanos);
    }

    ScanProgress progress() {
        List<PartitionProgress> partitions = new ArrayList<>();
        long scanned = 0;
        for (PartitionRange range : plan.ranges()) {
            long position = positions.get(range.partition()).get();
            scanned += position - range.start();
            partitions.add(new PartitionProgress(range.partition(), range.start(), position, range.end()));
        }
        return new ScanProgress(scanned, plan.total(), matched.get(), elapsedMs(), partitions, plan.keyPartition());
    }

    private void read(List<PartitionRange> share) {
        String servers = plan.registration().bootstrapServers();
        Consumer<byte[], byte[]> consumer = null;
        try {
            consumer = ReaderFactory.create(plan.registration(), "scan", FETCH_WAIT, Deadline.forCluster(servers), SCAN_SETTINGS);
            consumers.add(consumer);
            // A stop that came while the consumer was being made could not wake it.
            if (!stopped()) {
                readRanges(consumer, share);
            }
        } catch (WakeupException e) {
            // Stopped on request.
        } catch (AgentException e) {
            stop(EndReason.FAILED, e.getMessage());
        } catch (KafkaException e) {
            stop(EndReason.FAILED, KafkaFailures.translate(e, servers).getMessage());
        } catch (RuntimeException e) {
            LOG.error("Scan of {} failed unexpectedly", plan.topic(), e);
            stop(EndReason.FAILED, "The scan failed unexpectedly; see the agent's log for details");
        } finally {
            if (consumer != null) {
                consumers.remove(consumer);
                ReaderFactory.closeAtOnce(consumer);
            }
            if (readersLeft.decrementAndGet() == 0) {
                finish(new Outcome(EndReason.COMPLETED, null));
                ended.countDown();
            }
        }
    }

    private void readRanges(Consumer<byte[], byte[]> consumer, List<PartitionRange> share) {
        Map<TopicPartition, PartitionRange> open = new HashMap<>();
        share.forEach(r -> open.put(new TopicPartition(plan.topic(), r.partition()), r));
        consumer.assign(open.keySet());
        open.forEach((partition, range) -> consumer.seek(partition, range.start()));
        long lastMove = System.nanoTime();
        while (!open.isEmpty() && !stopped()) {
            ConsumerRecords<byte[], byte[]> batch = consumer.poll(POLL);
            for (TopicPartition partition : batch.partitions()) {
                PartitionRange range = open.get(partition);
                if (range == null) {
                    continue;
                }
                AtomicLong position = positions.get(range.partition());
                for (ConsumerRecord<byte[], byte[]> record : batch.records(partition)) {
                    if (record.offset() >= range.end() || stopped()) {
                        break;
                    }
                    boolean goOn = !plan.inTime(record.timestamp()) || !filter.test(record) || deliver(record);
                    // Counted as read once handled, so a scan that stops early says how far it got.
                    position.set(record.offset() + 1);
                    if (!goOn) {
                        return;
                    }
                }
            }
            boolean moved = !batch.isEmpty();
            for (Iterator<Map.Entry<TopicPartition, PartitionRange>> it = open.entrySet().iterator(); it.hasNext(); ) {
                Map.Entry<TopicPartition, PartitionRange> entry = it.next();
                PartitionRange range = entry.getValue();
                // The position also passes offsets without records (compacted away, transaction markers).
                long position = consumer.position(entry.getKey(), Deadline.CLUSTER_CALL);
                positions.get(range.partition()).set(Math.min(position, range.end()));
                if (position >= range.end()) {
                    consumer.pause(List.of(entry.getKey()));
                    it.remove();
                    moved = true;
                }
            }
            if (moved) {
                lastMove = System.nanoTime();
            } else if (System.nanoTime() - lastMove > Deadline.CLUSTER_CALL.toNanos()) {
                stop(EndReason.FAILED, KafkaFailures.timeout(plan.registration().bootstrapServers()).getMessage());
            }
        }
    }

    /** Hands one match on; false once the scan should end (limit reached, sink closed). */
    private boolean deliver(ConsumerRecord<byte[], byte[]> record) {
        long count = matched.incrementAndGet();
        if (count > limit) {
            matched.decrementAndGet();
            stop(EndReason.LIMIT, null);
            return false;
        }
        if (!sink.accept(record)) {
            stop(EndReason.CANCELLED, null);
            return false;
        }
        if (count == limit) {
            stop(EndReason.LIMIT, null);
            return false;
        }
        return true;
    }
}
