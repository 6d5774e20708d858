package app.orvek.agent;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.sun.management.HotSpotDiagnosticMXBean;
import java.lang.management.ManagementFactory;
import java.time.Duration;
import java.util.ArrayList;
import java.util.List;
import java.util.function.BooleanSupplier;
import org.junit.jupiter.api.Test;

/** The free ratios of this very runtime: tightened while nothing collects, put back once work does. */
class IdleHeapTest {
    private static final HotSpotDiagnosticMXBean VM = ManagementFactory.getPlatformMXBean(HotSpotDiagnosticMXBean.class);
    private static final Duration PATIENCE = Duration.ofSeconds(60);

    @Test
    void idleTightensTheFreeRatiosAndWorkPutsThemBack() throws Exception {
        String min = ratio("MinHeapFreeRatio");
        String max = ratio("MaxHeapFreeRatio");
        try (IdleHeap heap = new IdleHeap(Duration.ofMillis(300)).start()) {
            assertTrue(waitFor(() -> ratio("MaxHeapFreeRatio").equals(IdleHeap.IDLE_MAX), false), "still " + ratio("MaxHeapFreeRatio"));
            assertEquals(IdleHeap.IDLE_MIN, ratio("MinHeapFreeRatio"));

            assertTrue(waitFor(() -> ratio("MaxHeapFreeRatio").equals(max), true), "still " + ratio("MaxHeapFreeRatio"));
            assertEquals(min, ratio("MinHeapFreeRatio"));
        } finally {
            VM.setVMOption("MaxHeapFreeRatio", max);
            VM.setVMOption("MinHeapFreeRatio", min);
        }
    }

    private static String ratio(String name) {
        return VM.getVMOption(name).getValue();
    }

    /** Polls the condition, making garbage meanwhile when {@code working}, so that young collections come one after another. */
    private static boolean waitFor(BooleanSupplier condition, boolean working) throws InterruptedException {
        long end = System.nanoTime() + PATIENCE.toNanos();
        List<byte[]> garbage = new ArrayList<>();
        while (System.nanoTime() < end) {
            if (condition.getAsBoolean()) {
                return true;
            }
            if (working) {
                for (int i = 0; i < 64; i++) {
                    garbage.add(new byte[1 << 20]);
                }
                garbage.clear();
            } else {
                Thread.sleep(20);
            }
        }
        return false;
    }
}
