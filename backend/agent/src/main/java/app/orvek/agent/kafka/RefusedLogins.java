package app.orvek.agent.kafka;

import app.orvek.agent.error.AgentException;
import app.orvek.agent.error.ClusterUnreachable;
import app.orvek.agent.store.Registration;
import java.time.Duration;
import java.util.Map;
import java.util.concurrent.ConcurrentHashMap;
import java.util.concurrent.TimeUnit;

/**
 * Logins a cluster refused, remembered per registration for {@link #BACKOFF}: until then requests get
 * the same answer without logging in again, since repeated failed logins can lock an account. A
 * changed registration (a corrected password) is tried at once.
 */
final class RefusedLogins {
    static final Duration BACKOFF = Duration.ofSeconds(30);

    private record Refusal(Registration registration, String reason, long untilNanos) {
    }

    private final Map<String, Refusal> refusals = new ConcurrentHashMap<>();

    /** Remembers the refusal and answers it, saying when the next attempt may come. */
    AgentException remember(Registration registration, AgentException failure) {
        Refusal refusal = new Refusal(registration, failure.getMessage(), System.nanoTime() + BACKOFF.toNanos());
        refusals.put(registration.id(), refusal);
        return answer(refusal, failure);
    }

    /** Throws the remembered refusal while it holds for exactly this registration. */
    void requireNoneRecent(Registration registration) {
        Refusal refusal = refusals.get(registration.id());
        if (refusal == null) {
            return;
        }
        if (!refusal.registration().equals(registration) || System.nanoTime() - refusal.untilNanos() >= 0) {
            refusals.remove(registration.id(), refusal);
            return;
        }
        throw answer(refusal, null);
    }

    void forget(String clusterId) {
        refusals.remove(clusterId);
    }

    private static AgentException answer(Refusal refusal, Throwable cause) {
        long seconds = Math.max(1, TimeUnit.NANOSECONDS.toSeconds(refusal.untilNanos() - System.nanoTime() + 999_999_999L));
        return new ClusterUnreachable(refusal.reason() + " (the agent waits " + seconds + " s before trying again)", cause);
    }
}
