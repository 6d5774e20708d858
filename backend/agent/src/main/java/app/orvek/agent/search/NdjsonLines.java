package app.orvek.agent.search;

import java.io.IOException;
import java.io.InputStream;
import java.util.Arrays;

/** Splits a streamed body into lines (LF or CRLF) without holding more than one line and a read buffer. */
final class NdjsonLines {
    /** Far above Kafka's largest records in Base64; a longer line is refused, not buffered. */
    static final int MAX_LINE_BYTES = 16 * 1024 * 1024;
    private static final int READ_BYTES = 64 * 1024;

    private final InputStream in;
    private final byte[] buffer = new byte[READ_BYTES];
    private int position;
    private int limit;
    private byte[] line = new byte[1024];
    private int length;
    private long number;
    private boolean ended;

    NdjsonLines(InputStream in) {
        this.in = in;
    }

    /** Reads the next line; false at the end of the body. */
    boolean next() throws IOException {
        if (ended) {
            return false;
        }
        length = 0;
        number++;
        while (true) {
            if (position == limit) {
                limit = in.read(buffer);
                position = 0;
                if (limit <= 0) {
                    limit = 0;
                    ended = true;
                    // A last line without a line break still counts; an empty rest does not.
                    return length > 0;
                }
            }
            int start = position;
            while (position < limit && buffer[position] != '\n') {
                position++;
            }
            append(start, position - start);
            if (position < limit) {
                position++;
                if (length > 0 && line[length - 1] == '\r') {
                    length--;
                }
                return true;
            }
        }
    }

    private void append(int from, int count) {
        if ((long) length + count > MAX_LINE_BYTES) {
            throw new BadLine("longer than " + MAX_LINE_BYTES + " bytes");
        }
        if (length + count > line.length) {
            line = Arrays.copyOf(line, Math.max(length + count, Math.min(MAX_LINE_BYTES, line.length * 2)));
        }
        System.arraycopy(buffer, from, line, length, count);
        length += count;
    }

    /** The line's number, counted from 1. */
    long number() {
        return number;
    }

    byte[] bytes() {
        return line;
    }

    int length() {
        return length;
    }

    boolean blank() {
        for (int i = 0; i < length; i++) {
            byte b = line[i];
            if (b != ' ' && b != '\t' && b != '\r') {
                return false;
            }
        }
        return true;
    }
}
