package app.orvek.agent;

import com.sun.management.HotSpotDiagnosticMXBean;
import java.lang.management.GarbageCollectorMXBean;
import java.lang.management.ManagementFactory;
import java.time.Duration;
import java.util.List;
import java.util.concurrent.ScheduledFuture;
import org.slf4j.Logger;
import org.slf4j.LoggerFactory;

/**
 * Gives the heap back while the agent is idle. After a collection the runtime keeps up to 70 % of the
 * heap free, which suits browsing and searching (tighter free ratios made them 1.3-1.5x slower), but
 * leaves an idle agent holding three times the heap it uses. So the ratios are tightened while young
 * collections come no more often than the runtime's own periodic one (every 10 s when idle), whose next
 * collection then returns the rest, and put back at the first check that sees work making collections.
 */
final class IdleHeap implements AutoCloseable {
    private static final Logger LOG = LoggerFactory.getLogger(IdleHeap.class);
    /** The runtime's periodic collection interval (G1PeriodicGCInterval in scripts/stage-agent.sh). */
    static final Duration CHECK_EVERY = Duration.ofSeconds(10);
    private static final String MIN = "MinHeapFreeRatio";
    private static final String MAX = "MaxHeapFreeRatio";
    /** Idle, the heap keeps a tenth free: about 19 MB committed for the 17 MB the bench's runs leave live (30 % kept 24 MB). */
    static final String IDLE_MIN = "5";
    static final String IDLE_MAX = "10";

    private final Duration checkEvery;
    private ScheduledFuture<?> checks;
    // Read on the housekeeping thread only, first at its first check: the management classes stay off the start path.
    private HotSpotDiagnosticMXBean vm;
    private List<GarbageCollectorMXBean> collectors;
    private String busyMin;
    private String busyMax;
    private long collectionsSeen = -1;
    private boolean idle;

    IdleHeap(Duration checkEvery) {
        this.checkEvery = checkEvery;
    }

    IdleHeap start() {
        checks = Housekeeping.every(checkEvery, this::check);
        return this;
    }

    private void check() {
        try {
            if (vm == null) {
                vm = ManagementFactory.getPlatformMXBean(HotSpotDiagnosticMXBean.class);
                collectors = ManagementFactory.getGarbageCollectorMXBeans();
                busyMin = vm.getVMOption(MIN).getValue();
                busyMax = vm.getVMOption(MAX).getValue();
            }
            long collections = collectors.stream().mapToLong(GarbageCollectorMXBean::getCollectionCount).sum();
            // Idle, the periodic collection makes at most one between two checks; work makes them far more often.
            boolean nowIdle = collectionsSeen >= 0 && collections - collectionsSeen <= 1;
            collectionsSeen = collections;
            if (nowIdle != idle) {
                idle = nowIdle;
                // Set in the order that keeps the minimum at most the maximum at every step.
                if (idle) {
                    set(MIN, IDLE_MIN);
                    set(MAX, IDLE_MAX);
                } else {
                    set(MAX, busyMax);
                    set(MIN, busyMin);
                }
            }
        } catch (RuntimeException e) {
            // A runtime that does not let them be changed keeps its ratios; nothing else depends on this.
            LOG.warn("The heap's free ratios cannot be changed ({}); an idle agent keeps its heap", e.getMessage());
            checks.cancel(false);
        }
    }

    private void set(String option, String value) {
        if (!vm.getVMOption(option).getValue().equals(value)) {
            vm.setVMOption(option, value);
        }
    }

    @Override
    public void close() {
        checks.cancel(false);
    }
}
