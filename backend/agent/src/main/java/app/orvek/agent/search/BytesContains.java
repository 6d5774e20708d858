package app.orvek.agent.search;

import java.nio.charset.StandardCharsets;

/**
 * Finds a text's UTF-8 bytes inside raw bytes, without decoding them; ignoring case folds ASCII
 * letters only (a query with other letters goes to the regular-expression engine instead).
 */
final class BytesContains {
    private final byte[] needle;
    private final boolean foldAscii;

    BytesContains(String text, boolean caseSensitive) {
        this.foldAscii = !caseSensitive;
        byte[] bytes = text.getBytes(StandardCharsets.UTF_8);
        if (foldAscii) {
            for (int i = 0; i < bytes.length; i++) {
                bytes[i] = fold(bytes[i]);
            }
        }
        this.needle = bytes;
    }

    static boolean isAscii(String text) {
        return text.chars().allMatch(c -> c < 0x80);
    }

    boolean in(byte[] haystack) {
        if (haystack == null || haystack.length < needle.length) {
            return false;
        }
        byte first = needle[0];
        int last = haystack.length - needle.length;
        for (int i = 0; i <= last; i++) {
            if (byteAt(haystack, i) != first) {
                continue;
            }
            int j = 1;
            while (j < needle.length && byteAt(haystack, i + j) == needle[j]) {
                j++;
            }
            if (j == needle.length) {
                return true;
            }
        }
        return false;
    }

    private byte byteAt(byte[] bytes, int i) {
        return foldAscii ? fold(bytes[i]) : bytes[i];
    }

    private static byte fold(byte b) {
        return b >= 'A' && b <= 'Z' ? (byte) (b + ('a' - 'A')) : b;
    }
}
