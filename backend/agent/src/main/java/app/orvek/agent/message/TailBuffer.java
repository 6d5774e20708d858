package app.orvek.agent.message;

import java.time.Duration;
import java.util.ArrayDeque;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.locks.Condition;
import java.util.concurrent.locks.ReentrantLock;
import java.util.function.BooleanSupplier;

/**
 * Records read but not yet sent to a live-tail client, bounded in count and in size. The reader
 * waits for room rather than failing at once, so a burst larger than the buffer reaches a client
 * that keeps reading; only a client that makes no room for a while is given up on. It also says who
 * writes to the client: records taken by {@link #drain} or a {@link #claimIdle} claim hold the
 * client until {@link #sent}, so that events leave in the order they were read.
 */
final class TailBuffer {
    static final int MAX_RECORDS = 1_000;
    static final long MAX_CHARS = 8L * 1024 * 1024;
    /** Room for the numbers, encodings and member names of one record's JSON. */
    private static final int RECORD_OVERHEAD = 256;
    /** How often a waiting reader looks whether it should stop waiting. */
    private static final long WAIT_SLICE_NANOS = TimeUnit.MILLISECONDS.toNanos(250);

    private final ArrayDeque<MessageRecord> queue = new ArrayDeque<>();
    private final ReentrantLock lock = new ReentrantLock();
    private final Condition notEmpty = lock.newCondition();
    private final Condition notFull = lock.newCondition();
    private long chars;
    private boolean sending;

    /**
     * Adds the record once there is room; false when none came within the patience or when
     * {@code abandoned} turns true meanwhile.
     */
    boolean offer(MessageRecord record, Duration patience, BooleanSupplier abandoned) throws InterruptedException {
        long size = size(record);
        long remaining = patience.toNanos();
        lock.lock();
        try {
            // A record larger than the size bound still goes into an empty buffer, or it could never be sent.
            while (queue.size() >= MAX_RECORDS || (!queue.isEmpty() && chars + size > MAX_CHARS)) {
                if (remaining <= 0 || abandoned.getAsBoolean()) {
                    return false;
                }
                long slice = Math.min(remaining, WAIT_SLICE_NANOS);
                remaining -= slice - notFull.awaitNanos(slice);
            }
            queue.add(record);
            chars += size;
            notEmpty.signal();
            return true;
        } finally {
            lock.unlock();
        }
    }

    /**
     * The oldest records, up to {@code max} of them, once there is at least one; waits at most the
     * given time and gives an empty list if none came. The writer sends them as one write, then
     * calls {@link #sent}.
     */
    List<MessageRecord> drain(int max, Duration wait) throws InterruptedException {
        long remaining = wait.toNanos();
        lock.lock();
        try {
            while (queue.isEmpty()) {
                if (remaining <= 0) {
                    return List.of();
                }
                remaining = notEmpty.awaitNanos(remaining);
            }
            List<MessageRecord> taken = new ArrayList<>(Math.min(max, queue.size()));
            while (taken.size() < max && !queue.isEmpty()) {
                MessageRecord record = queue.poll();
                chars -= size(record);
                taken.add(record);
            }
            sending = true;
            notFull.signal();
            return taken;
        } finally {
            lock.unlock();
        }
    }

    /**
     * Claims the client when no record waits and nobody is writing to it: the caller may then write
     * at once, ahead of nothing. Release with {@link #sent}.
     */
    boolean claimIdle() {
        lock.lock();
        try {
            if (!queue.isEmpty() || sending) {
                return false;
            }
            sending = true;
            return true;
        } finally {
            lock.unlock();
        }
    }

    /** The records drained or the claimed write have been written (or failed). */
    void sent() {
        lock.lock();
        try {
            sending = false;
        } finally {
            lock.unlock();
        }
    }

    private static long size(MessageRecord record) {
        long size = RECORD_OVERHEAD + length(record.key()) + length(record.value());
        for (MessageHeader header : record.headers()) {
            size += length(header.key()) + length(header.value());
        }
        return size;
    }

    private static int length(String text) {
        return text == null ? 0 : text.length();
    }
}
