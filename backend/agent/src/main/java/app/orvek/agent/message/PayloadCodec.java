package app.orvek.agent.message;

import app.orvek.agent.error.BadRequest;
import java.nio.ByteBuffer;
import java.nio.charset.CharacterCodingException;
import java.nio.charset.CodingErrorAction;
import java.nio.charset.StandardCharsets;
import java.util.Arrays;
import java.util.Base64;

/** Converts record bytes to and from their JSON text form. */
final class PayloadCodec {
    private PayloadCodec() {
    }

    /**
     * Valid UTF-8 becomes STRING, anything else BASE64. Only the first {@code cutoff} bytes are
     * written (a text is cut at a character boundary), so one huge record cannot bloat an answer.
     */
    static EncodedPayload encode(byte[] bytes, int cutoff) {
        if (bytes == null) {
            return EncodedPayload.NONE;
        }
        boolean truncated = bytes.length > cutoff;
        if (isUtf8(bytes)) {
            int end = truncated ? characterBoundary(bytes, cutoff) : bytes.length;
            return new EncodedPayload(new String(bytes, 0, end, StandardCharsets.UTF_8), PayloadEncoding.STRING, truncated);
        }
        byte[] shown = truncated ? Arrays.copyOf(bytes, cutoff) : bytes;
        return new EncodedPayload(Base64.getEncoder().encodeToString(shown), PayloadEncoding.BASE64, truncated);
    }

    /**
     * The bytes a request gives for {@code field}. Without an encoding, a text counts as STRING and
     * null as NULL; with one, text and encoding must agree.
     */
    static byte[] decode(String text, PayloadEncoding encoding, String field) {
        PayloadEncoding effective = encoding != null ? encoding : text == null ? PayloadEncoding.NULL : PayloadEncoding.STRING;
        if (effective == PayloadEncoding.NULL) {
            if (text != null) {
                throw new BadRequest(field + " must be null when its encoding is NULL");
            }
            return null;
        }
        if (text == null) {
            throw new BadRequest(field + " is null but its encoding is " + effective + "; use NULL for no content");
        }
        if (effective == PayloadEncoding.STRING) {
            return text.getBytes(StandardCharsets.UTF_8);
        }
        try {
            // Pasted Base64 is often wrapped over lines; the line breaks are not content.
            return Base64.getDecoder().decode(text.replaceAll("\\s", ""));
        } catch (IllegalArgumentException e) {
            throw new BadRequest(field + " is not valid Base64: " + e.getMessage());
        }
    }

    private static boolean isUtf8(byte[] bytes) {
        // Most payloads are plain ASCII, which is UTF-8 as it is; only the rest needs the decoder.
        for (byte b : bytes) {
            if (b < 0) {
                return decodes(bytes);
            }
        }
        return true;
    }

    private static boolean decodes(byte[] bytes) {
        try {
            StandardCharsets.UTF_8.newDecoder()
                    .onMalformedInput(CodingErrorAction.REPORT)
                    .onUnmappableCharacter(CodingErrorAction.REPORT)
                    .decode(ByteBuffer.wrap(bytes));
            return true;
        } catch (CharacterCodingException e) {
            return false;
        }
    }

    /** The largest end at or below {@code limit} that does not split a UTF-8 character. */
    private static int characterBoundary(byte[] utf8, int limit) {
        int end = limit;
        while (end > 0 && (utf8[end] & 0xC0) == 0x80) {
            end--;
        }
        return end;
    }
}
