package app.orvek.agent.schema;

import app.orvek.agent.error.BadRequest;
import app.orvek.agent.http.Json;
import com.fasterxml.jackson.databind.JsonNode;
import com.google.protobuf.CodedInputStream;
import com.google.protobuf.CodedOutputStream;
import com.google.protobuf.DescriptorProtos.FileDescriptorProto;
import com.google.protobuf.Descriptors.Descriptor;
import com.google.protobuf.Descriptors.DescriptorValidationException;
import com.google.protobuf.Descriptors.FileDescriptor;
import com.google.protobuf.DynamicMessage;
import com.google.protobuf.InvalidProtocolBufferException;
import com.google.protobuf.util.JsonFormat;
import com.squareup.wire.schema.Location;
import com.squareup.wire.schema.ProtoFile;
import com.squareup.wire.schema.Schema;
import com.squareup.wire.schema.SchemaLoader;
import com.squareup.wire.schema.internal.SchemaEncoder;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.UncheckedIOException;
import java.nio.ByteBuffer;
import java.nio.file.FileSystems;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.stream.Stream;

/**
 * Protobuf bodies decoded dynamically: the schema text is parsed and linked by Wire, turned into
 * descriptors, and each body names its message by the framing's index list.
 */
final class ProtobufCodec implements SchemaCodec {
    private static final String MAIN_FILE = "orvek_registered.proto";

    private final FileDescriptor file;
    /** The message written; null: the file's first. */
    private final Descriptor chosen;
    private final JsonFormat.Printer printer = JsonFormat.printer().preservingProtoFieldNames().omittingInsignificantWhitespace();
    private final JsonFormat.Parser parser = JsonFormat.parser();

    private ProtobufCodec(FileDescriptor file, Descriptor chosen) {
        this.file = file;
        this.chosen = chosen;
    }

    /** {@code references} maps each import path to its text. */
    static ProtobufCodec parse(String text, Map<String, String> references) throws IOException {
        // Wire links from a file tree: the texts are laid out in a private temporary one.
        Path root = Files.createTempDirectory("orvek-proto");
        try {
            Files.writeString(root.resolve(MAIN_FILE), text);
            for (Map.Entry<String, String> reference : references.entrySet()) {
                Path target = root.resolve(reference.getKey()).normalize();
                if (!target.startsWith(root)) {
                    throw new IllegalArgumentException("the reference " + reference.getKey() + " leaves the schema's folder");
                }
                Files.createDirectories(target.getParent());
                Files.writeString(target, reference.getValue());
            }
            SchemaLoader loader = new SchemaLoader(FileSystems.getDefault());
            loader.initRoots(List.of(Location.get(root.toString())), List.of());
            Schema schema = loader.loadSchema();
            return new ProtobufCodec(descriptor(schema, schema.protoFile(MAIN_FILE), new HashMap<>()), null);
        } finally {
            try (Stream<Path> walk = Files.walk(root)) {
                for (Path path : walk.sorted(Comparator.reverseOrder()).toList()) {
                    Files.deleteIfExists(path);
                }
            }
        }
    }

    private static FileDescriptor descriptor(Schema schema, ProtoFile file, Map<String, FileDescriptor> built) {
        String name = file.getLocation().getPath();
        FileDescriptor done = built.get(name);
        if (done != null) {
            return done;
        }
        List<FileDescriptor> dependencies = new ArrayList<>();
        for (String imported : Stream.concat(file.getImports().stream(), file.getPublicImports().stream()).toList()) {
            dependencies.add(descriptor(schema, schema.protoFile(imported), built));
        }
        try {
            FileDescriptorProto proto = FileDescriptorProto.parseFrom(new SchemaEncoder(schema).encode(file).toByteArray());
            FileDescriptor descriptor = FileDescriptor.buildFrom(proto, dependencies.toArray(FileDescriptor[]::new));
            built.put(name, descriptor);
            return descriptor;
        } catch (InvalidProtocolBufferException | DescriptorValidationException e) {
            throw new IllegalArgumentException("the schema " + name + " cannot be used: " + e.getMessage(), e);
        }
    }

    @Override
    public SchemaFormat format() {
        return SchemaFormat.PROTOBUF;
    }

    @Override
    public String decode(ByteBuffer body) throws IOException {
        CodedInputStream in = CodedInputStream.newInstance(body);
        Descriptor message = message(indexes(in));
        DynamicMessage decoded = DynamicMessage.parseFrom(message, in);
        return Json.mapper().readTree(printer.print(decoded)).toString();
    }

    /** The index list: a count, then each index; a count of 0 stands for the file's first message. */
    private static List<Integer> indexes(CodedInputStream in) throws IOException {
        int count = in.readSInt32();
        if (count == 0) {
            return List.of(0);
        }
        if (count < 0 || count > 100) {
            throw new IOException("the message index list is malformed (" + count + " entries)");
        }
        List<Integer> indexes = new ArrayList<>();
        for (int i = 0; i < count; i++) {
            indexes.add(in.readSInt32());
        }
        return indexes;
    }

    private Descriptor message(List<Integer> indexes) throws IOException {
        List<Descriptor> scope = file.getMessageTypes();
        Descriptor found = null;
        for (int index : indexes) {
            if (index < 0 || index >= scope.size()) {
                throw new IOException("the message index list " + indexes + " names no message of the schema");
            }
            found = scope.get(index);
            scope = found.getNestedTypes();
        }
        return found;
    }

    /** Every message of the file by full name, nested ones after their parent, in the file's order. */
    @Override
    public List<String> messages() {
        List<String> names = new ArrayList<>();
        collect(file.getMessageTypes(), names);
        return names;
    }

    private static void collect(List<Descriptor> scope, List<String> into) {
        for (Descriptor message : scope) {
            if (!message.getOptions().getMapEntry()) {
                into.add(message.getFullName());
                collect(message.getNestedTypes(), into);
            }
        }
    }

    @Override
    public SchemaCodec forMessage(String name) {
        Descriptor message = find(file.getMessageTypes(), name);
        if (message == null) {
            throw new BadRequest("message " + name + " is not in the schema; it defines " + messages());
        }
        return new ProtobufCodec(file, message);
    }

    private static Descriptor find(List<Descriptor> scope, String name) {
        for (Descriptor message : scope) {
            if (message.getFullName().equals(name)) {
                return message;
            }
            Descriptor inside = find(message.getNestedTypes(), name);
            if (inside != null) {
                return inside;
            }
        }
        return null;
    }

    /** The chosen message (else the file's first) with every field at its default; nested messages stay unset. */
    @Override
    public JsonNode skeleton() {
        try {
            return Json.mapper().readTree(JsonFormat.printer().preservingProtoFieldNames().alwaysPrintFieldsWithNoPresence()
                    .print(DynamicMessage.getDefaultInstance(written())));
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
    }

    /** Writes the chosen message (else the file's first), marked by its index list. */
    @Override
    public byte[] encode(JsonNode json, String path) {
        if (file.getMessageTypes().isEmpty()) {
            throw new BadRequest(path + ": the schema defines no message");
        }
        Descriptor message = written();
        DynamicMessage.Builder builder = DynamicMessage.newBuilder(message);
        try {
            parser.merge(json.toString(), builder);
        } catch (InvalidProtocolBufferException e) {
            throw new BadRequest(path + ": " + e.getMessage());
        }
        ByteArrayOutputStream bytes = new ByteArrayOutputStream();
        try {
            CodedOutputStream out = CodedOutputStream.newInstance(bytes);
            List<Integer> indexes = indexesOf(message);
            if (indexes.equals(List.of(0))) {
                out.writeSInt32NoTag(0);
            } else {
                out.writeSInt32NoTag(indexes.size());
                for (int index : indexes) {
                    out.writeSInt32NoTag(index);
                }
            }
            builder.build().writeTo(out);
            out.flush();
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
        return bytes.toByteArray();
    }

    private Descriptor written() {
        return chosen != null ? chosen : file.getMessageTypes().get(0);
    }

    /** The place of a message: its index among the file's messages, then among each parent's nested ones. */
    private static List<Integer> indexesOf(Descriptor message) {
        List<Integer> indexes = new ArrayList<>();
        for (Descriptor at = message; at != null; at = at.getContainingType()) {
            indexes.add(0, at.getIndex());
        }
        return indexes;
    }
}
