package app.orvek.agent.search;

import app.orvek.agent.http.Json;
import app.orvek.agent.schema.RecordDecoder;
import com.fasterxml.jackson.core.JsonProcessingException;
import java.io.BufferedOutputStream;
import java.io.IOException;
import java.io.OutputStream;
import java.io.UncheckedIOException;
import java.time.Duration;
import java.util.Map;
import org.apache.kafka.clients.consumer.ConsumerRecord;

/**
 * Writes an export's lines as readers hand them over: each reader turns its records into JSON on
 * its own thread, and the lines go out one at a time. The buffer is flushed a few times a second,
 * and a blank line (skipped on import) keeps a long silent stretch from looking like a dead connection.
 */
final class ExportLines implements Scan.Sink {
    private static final int BUFFER_BYTES = 64 * 1024;
    private static final Duration KEEP_ALIVE = Duration.ofSeconds(2);

    private final OutputStream out;
    private final RecordDecoder decoder;
    private long lastWrite = System.nanoTime();
    private boolean unflushed;
    private boolean broken;
    private volatile long records;
    private volatile long bytes;

    ExportLines(OutputStream out, RecordDecoder decoder) {
        this.out = new BufferedOutputStream(out, BUFFER_BYTES);
        this.decoder = decoder;
    }

    @Override
    public boolean accept(ConsumerRecord<byte[], byte[]> record) {
        return write(ExportedRecord.of(record, decoder), true);
    }

    /** Records written so far. */
    long records() {
        return records;
    }

    /** Bytes written so far, keep-alive lines included. */
    long bytes() {
        return bytes;
    }

    /** Flushes what waits, or writes a keep-alive after a silence; false once the client has gone. */
    synchronized boolean tick() {
        try {
            if (!broken && unflushed) {
                out.flush();
                unflushed = false;
            } else if (!broken && System.nanoTime() - lastWrite > KEEP_ALIVE.toNanos()) {
                out.write('\n');
                out.flush();
                bytes++;
                lastWrite = System.nanoTime();
            }
        } catch (IOException e) {
            broken = true;
        }
        return !broken;
    }

    /** Ends the export; an error becomes a last line of its own, so a cut file never passes for a whole one. */
    synchronized void finish(String error) {
        if (error != null) {
            write(Map.of("error", error), false);
        }
        try {
            if (!broken) {
                out.flush();
            }
        } catch (IOException e) {
            broken = true;
        }
    }

    private boolean write(Object line, boolean isRecord) {
        byte[] json;
        try {
            json = Json.mapper().writeValueAsBytes(line);
        } catch (JsonProcessingException e) {
            throw new UncheckedIOException(e);
        }
        synchronized (this) {
            if (broken) {
                return false;
            }
            try {
                out.write(json);
                out.write('\n');
                bytes += json.length + 1;
                if (isRecord) {
                    records++;
                }
                unflushed = true;
                lastWrite = System.nanoTime();
            } catch (IOException e) {
                broken = true;
            }
            return !broken;
        }
    }
}
