package app.orvek.agent.message;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import app.orvek.agent.schema.RecordDecoder;
import java.nio.charset.StandardCharsets;
import java.time.Duration;
import java.util.List;
import java.util.concurrent.CompletableFuture;
import org.apache.kafka.clients.consumer.ConsumerRecord;
import org.junit.jupiter.api.Test;

/** The live tail's buffer between the reader and a client; no broker needed. */
class TailBufferTest {
    private static final Duration NONE = Duration.ZERO;
    private static final Duration LONG = Duration.ofMinutes(1);

    @Test
    void recordsLeaveInTheOrderTheyCameAtMostTheAskedNumberAtATime() throws Exception {
        TailBuffer buffer = new TailBuffer();
        for (long offset = 0; offset < 5; offset++) {
            assertTrue(buffer.offer(record(offset, "v"), NONE, () -> false));
        }
        assertEquals(List.of(0L, 1L, 2L), offsets(buffer.drain(3, NONE)));
        assertEquals(List.of(3L, 4L), offsets(buffer.drain(3, NONE)));
        assertEquals(List.of(), buffer.drain(3, NONE), "an empty buffer gives nothing");
    }

    @Test
    void aFullBufferRefusesOnlyOnceItsPatienceIsSpentAndTakesMoreOnceThereIsRoom() throws Exception {
        TailBuffer buffer = new TailBuffer();
        for (int i = 0; i < TailBuffer.MAX_RECORDS; i++) {
            assertTrue(buffer.offer(record(i, "v"), NONE, () -> false));
        }
        assertFalse(buffer.offer(record(-1, "v"), NONE, () -> false), "full by count");

        // The reader waits for room rather than failing: a client that keeps reading gets the whole burst.
        CompletableFuture<Boolean> waiting = CompletableFuture.supplyAsync(() -> offer(buffer, record(TailBuffer.MAX_RECORDS, "v")));
        assertEquals(0, buffer.drain(1, LONG).get(0).offset());
        assertTrue(waiting.get());
        assertEquals(TailBuffer.MAX_RECORDS, buffer.drain(Integer.MAX_VALUE, NONE).size(), "the waiting record came in");
    }

    @Test
    void aClientThatIsGoneEndsTheWaitAtOnce() throws Exception {
        TailBuffer buffer = new TailBuffer();
        for (int i = 0; i < TailBuffer.MAX_RECORDS; i++) {
            buffer.offer(record(i, "v"), NONE, () -> false);
        }
        assertFalse(buffer.offer(record(-1, "v"), LONG, () -> true));
    }

    @Test
    void largeRecordsFillTheBufferBySizeBeforeTheCountBound() throws Exception {
        TailBuffer buffer = new TailBuffer();
        MessageRecord large = record(0, "x".repeat(MessageRecord.VALUE_CUTOFF_BYTES));
        int accepted = 0;
        while (buffer.offer(large, NONE, () -> false)) {
            accepted++;
        }
        long chars = (long) accepted * large.value().length();
        assertTrue(accepted < TailBuffer.MAX_RECORDS, accepted + " records");
        assertTrue(chars <= TailBuffer.MAX_CHARS && chars > TailBuffer.MAX_CHARS / 2, chars + " characters");
    }

    private static List<Long> offsets(List<MessageRecord> records) {
        return records.stream().map(MessageRecord::offset).toList();
    }

    private static boolean offer(TailBuffer buffer, MessageRecord record) {
        try {
            return buffer.offer(record, LONG, () -> false);
        } catch (InterruptedException e) {
            throw new IllegalStateException(e);
        }
    }

    private static MessageRecord record(long offset, String value) {
        return MessageRecord.of(new ConsumerRecord<>("t", 0, offset, null, value.getBytes(StandardCharsets.UTF_8)),
                RecordDecoder.NONE);
    }
}
