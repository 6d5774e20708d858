package app.orvek.agent.search;

import app.orvek.agent.Housekeeping;
import app.orvek.agent.error.NotFound;
import app.orvek.agent.http.Downloads;
import java.security.SecureRandom;
import java.time.Duration;
import java.util.Base64;
import java.util.Map;
import java.util.concurrent.ConcurrentHashMap;

/**
 * Exports prepared for a download the browser makes itself. A download opens an address and
 * carries no credentials, so the address holds a ticket: random, good for one download and only
 * for {@link #TICKET_LIFE}; an export never opened gives back its job slot then. Its progress stays
 * readable by id (not a secret) for {@link #PROGRESS_KEPT} after it ends.
 */
final class ExportTickets implements AutoCloseable {
    static final Duration TICKET_LIFE = Duration.ofSeconds(30);
    static final Duration PROGRESS_KEPT = Duration.ofMinutes(1);
    private static final SecureRandom RANDOM = new SecureRandom();

    private final Map<String, PreparedExport> waiting = new ConcurrentHashMap<>();
    private final Map<String, PreparedExport> byId = new ConcurrentHashMap<>();

    ExportTicket offer(PreparedExport export) {
        String ticket = random(32);
        String id = random(12);
        waiting.put(ticket, export);
        byId.put(id, export);
        Housekeeping.after(TICKET_LIFE, () -> {
            PreparedExport unopened = waiting.remove(ticket);
            if (unopened != null) {
                unopened.abandon();
                byId.remove(id);
            }
        });
        return new ExportTicket(Downloads.PATH + ticket, id, export.fileName(), export.total());
    }

    /** The export behind a ticket, once; its progress is forgotten a while after the download ends. */
    PreparedExport claim(String ticket) {
        PreparedExport export = waiting.remove(ticket);
        if (export == null) {
            throw new NotFound("This download was opened already or has expired; start the export again");
        }
        export.whenDone(() -> Housekeeping.after(PROGRESS_KEPT, () -> byId.values().remove(export)));
        return export;
    }

    ExportProgress progress(String id) {
        return known(id).progress();
    }

    /** Stops a running download; one not opened yet is dropped and its ticket no longer opens. */
    void stop(String id) {
        PreparedExport export = known(id);
        if (waiting.values().remove(export)) {
            export.abandon();
            byId.remove(id);
            return;
        }
        export.stop();
    }

    private PreparedExport known(String id) {
        PreparedExport export = byId.get(id);
        if (export == null) {
            throw new NotFound("No export " + id + " is known (an export's progress is kept for a minute after it ends)");
        }
        return export;
    }

    @Override
    public void close() {
        waiting.values().forEach(PreparedExport::abandon);
        waiting.clear();
    }

    private static String random(int bytes) {
        byte[] value = new byte[bytes];
        RANDOM.nextBytes(value);
        return Base64.getUrlEncoder().withoutPadding().encodeToString(value);
    }
}
