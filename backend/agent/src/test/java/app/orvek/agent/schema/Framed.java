package app.orvek.agent.schema;

import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.UncheckedIOException;
import java.nio.ByteBuffer;
import java.util.Base64;
import org.apache.avro.Schema;
import org.apache.avro.generic.GenericDatumWriter;
import org.apache.avro.io.BinaryEncoder;
import org.apache.avro.io.EncoderFactory;

/** Record bytes framed by hand for the registry, as another producer would write them. */
final class Framed {
    private Framed() {
    }

    static String base64(int schemaId, byte[] body) {
        return Base64.getEncoder().encodeToString(
                ByteBuffer.allocate(5 + body.length).put((byte) 0).putInt(schemaId).put(body).array());
    }

    static byte[] avro(Schema schema, Object datum) {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        BinaryEncoder encoder = EncoderFactory.get().binaryEncoder(out, null);
        try {
            new GenericDatumWriter<>(schema).write(datum, encoder);
            encoder.flush();
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
        return out.toByteArray();
    }
}
