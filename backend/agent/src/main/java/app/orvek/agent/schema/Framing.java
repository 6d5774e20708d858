package app.orvek.agent.schema;

import java.nio.ByteBuffer;

/** The registry framing: a 0 byte, the schema id as 4 big-endian bytes, then the encoded body. */
final class Framing {
    static final int HEADER_BYTES = 5;
    private static final byte MAGIC = 0;

    private Framing() {
    }

    static boolean framed(byte[] bytes) {
        return bytes != null && bytes.length >= HEADER_BYTES && bytes[0] == MAGIC;
    }

    static int schemaId(byte[] framed) {
        return ByteBuffer.wrap(framed, 1, 4).getInt();
    }

    static ByteBuffer body(byte[] framed) {
        return ByteBuffer.wrap(framed, HEADER_BYTES, framed.length - HEADER_BYTES).slice();
    }

    static byte[] frame(int schemaId, byte[] body) {
        return ByteBuffer.allocate(HEADER_BYTES + body.length).put(MAGIC).putInt(schemaId).put(body).array();
    }
}
