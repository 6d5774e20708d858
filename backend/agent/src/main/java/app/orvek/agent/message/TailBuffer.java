package app.orvek.agent.message;

import java.time.Duration;
import java.util.concurrent.BlockingQueue;
import java.util.concurrent.LinkedBlockingQueue;
import java.util.concurrent.TimeUnit;

/** Records read but not yet sent to a live-tail client, bounded in count and in size. */
final class TailBuffer {
    static final int MAX_RECORDS = 1_000;
    static final long MAX_CHARS = 8L * 1024 * 1024;
    /** Room for the numbers, encodings and member names of one record's JSON. */
    private static final int RECORD_OVERHEAD = 256;

    private final BlockingQueue<MessageRecord> queue = new LinkedBlockingQueue<>();
    private long chars;

    /** Adds the record, or answers false when it would pass a bound. */
    synchronized boolean offer(MessageRecord record) {
        long size = size(record);
        if (queue.size() >= MAX_RECORDS || chars + size > MAX_CHARS) {
            return false;
        }
        queue.add(record);
        chars += size;
        return true;
    }

    /** The oldest record, waiting at most the given time; null if none came. */
    MessageRecord poll(Duration wait) throws InterruptedException {
        MessageRecord record = queue.poll(wait.toMillis(), TimeUnit.MILLISECONDS);
        if (record != null) {
            synchronized (this) {
                chars -= size(record);
            }
        }
        return record;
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
