package app.orvek.agent.kafka;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertSame;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import app.orvek.agent.error.ClusterUnreachable;
import java.time.Duration;
import java.util.concurrent.CompletableFuture;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.atomic.AtomicInteger;
import org.junit.jupiter.api.Test;

class RecentValuesTest {
    private final AtomicInteger reads = new AtomicInteger();

    @Test
    void requestsDuringAReadWaitForItInsteadOfReadingAgain() throws Exception {
        RecentValues<String> values = new RecentValues<>(Duration.ofMinutes(1));
        CountDownLatch reading = new CountDownLatch(1);
        CountDownLatch release = new CountDownLatch(1);
        CompletableFuture<String> first = CompletableFuture.supplyAsync(() -> values.get("c", () -> {
            reads.incrementAndGet();
            reading.countDown();
            await(release);
            return "scan";
        }));
        assertTrue(reading.await(10, TimeUnit.SECONDS));
        CompletableFuture<String> second = CompletableFuture.supplyAsync(() -> values.get("c", this::read));
        release.countDown();
        assertEquals("scan", first.get(10, TimeUnit.SECONDS));
        assertEquals("scan", second.get(10, TimeUnit.SECONDS));
        assertEquals(1, reads.get());
        assertEquals("scan", values.get("c", this::read));
        assertEquals("read 2", values.get("other cluster", this::read));
    }

    @Test
    void aFailedReadIsPassedOnAndNotKept() {
        RecentValues<String> values = new RecentValues<>(Duration.ofMinutes(1));
        ClusterUnreachable failure = new ClusterUnreachable("down");
        assertSame(failure, assertThrows(ClusterUnreachable.class, () -> values.get("c", () -> {
            throw failure;
        })));
        assertEquals("read 1", values.get("c", this::read));
    }

    @Test
    void aValueIsReadAgainOnceItIsNoLongerFreshOrWasEvicted() throws Exception {
        RecentValues<String> values = new RecentValues<>(Duration.ofMillis(50));
        assertEquals("read 1", values.get("c", this::read));
        Thread.sleep(100);
        assertEquals("read 2", values.get("c", this::read));
        values.evict("c");
        assertEquals("read 3", values.get("c", this::read));
    }

    private String read() {
        return "read " + reads.incrementAndGet();
    }

    private static void await(CountDownLatch latch) {
        try {
            latch.await(10, TimeUnit.SECONDS);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
    }
}
