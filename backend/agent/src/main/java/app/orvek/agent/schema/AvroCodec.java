package app.orvek.agent.schema;

import app.orvek.agent.http.Json;
import com.fasterxml.jackson.databind.JsonNode;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.UncheckedIOException;
import java.nio.ByteBuffer;
import java.util.List;
import org.apache.avro.Schema;
import org.apache.avro.generic.GenericDatumReader;
import org.apache.avro.generic.GenericDatumWriter;
import org.apache.avro.io.BinaryDecoder;
import org.apache.avro.io.BinaryEncoder;
import org.apache.avro.io.DecoderFactory;
import org.apache.avro.io.EncoderFactory;

/** Avro bodies with the Apache Avro library; named types of referenced schemas are parsed first. */
final class AvroCodec implements SchemaCodec {
    private final Schema schema;
    private final GenericDatumReader<Object> reader;
    private final GenericDatumWriter<Object> writer;

    private AvroCodec(Schema schema) {
        this.schema = schema;
        this.reader = new GenericDatumReader<>(schema);
        this.writer = new GenericDatumWriter<>(schema);
    }

    /** {@code references} are the texts of the referenced schemas, each before what uses it. */
    static AvroCodec parse(String text, List<String> references) {
        Schema.Parser parser = new Schema.Parser();
        for (String reference : references) {
            parser.parse(reference);
        }
        return new AvroCodec(parser.parse(text));
    }

    @Override
    public SchemaFormat format() {
        return SchemaFormat.AVRO;
    }

    @Override
    public String decode(ByteBuffer body) throws IOException {
        BinaryDecoder decoder = DecoderFactory.get().binaryDecoder(body.array(), body.arrayOffset() + body.position(),
                body.remaining(), null);
        Object datum = reader.read(null, decoder);
        if (!decoder.isEnd()) {
            throw new IOException("the body holds " + body.remaining() + " bytes, more than one record of the schema");
        }
        return AvroJson.text(datum, schema);
    }

    @Override
    public JsonNode skeleton() {
        try {
            return Json.mapper().readTree(AvroJson.text(AvroSkeleton.of(schema), schema));
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
    }

    @Override
    public byte[] encode(JsonNode json, String path) {
        Object datum = AvroJson.fromJson(json, schema, path);
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        BinaryEncoder encoder = EncoderFactory.get().binaryEncoder(out, null);
        try {
            writer.write(datum, encoder);
            encoder.flush();
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
        return out.toByteArray();
    }
}
