package app.orvek.agent.search;

import java.nio.charset.StandardCharsets;
import java.util.Arrays;

/**
 * Finds a text's UTF-8 bytes inside raw bytes, without decoding them (Boyer-Moore-Horspool: most
 * bytes are skipped, not compared); ignoring case folds ASCII letters only (a query with other
 * letters goes to the regular-expression engine instead).
 */
final class BytesContains {
    private final byte[] needle;
    private final boolean foldAscii;
    /** How far the window may move when its last byte is this one. */
    private final int[] shift = new int[256];

    BytesContains(String text, boolean caseSensitive) {
        this.foldAscii = !caseSensitive;
        byte[] bytes = text.getBytes(StandardCharsets.UTF_8);
        if (foldAscii) {
            for (int i = 0; i < bytes.length; i++) {
                bytes[i] = fold(bytes[i]);
            }
        }
        this.needle = bytes;
        Arrays.fill(shift, bytes.length);
        for (int i = 0; i < bytes.length - 1; i++) {
            int b = bytes[i] & 0xff;
            shift[b] = bytes.length - 1 - i;
            if (foldAscii && b >= 'a' && b <= 'z') {
                shift[b - ('a' - 'A')] = bytes.length - 1 - i;
            }
        }
    }

    static boolean isAscii(String text) {
        return text.chars().allMatch(c -> c < 0x80);
    }

    boolean in(byte[] haystack) {
        if (haystack == null || haystack.length < needle.length) {
            return false;
        }
        return foldAscii ? foundFolded(haystack) : found(haystack);
    }

    private boolean found(byte[] haystack) {
        int last = needle.length - 1;
        for (int end = last; end < haystack.length; end += shift[haystack[end] & 0xff]) {
            int i = 0;
            int start = end - last;
            while (i <= last && haystack[start + i] == needle[i]) {
                i++;
            }
            if (i > last) {
                return true;
            }
        }
        return false;
    }

    private boolean foundFolded(byte[] haystack) {
        int last = needle.length - 1;
        for (int end = last; end < haystack.length; end += shift[haystack[end] & 0xff]) {
            int i = 0;
            int start = end - last;
            while (i <= last && fold(haystack[start + i]) == needle[i]) {
                i++;
            }
            if (i > last) {
                return true;
            }
        }
        return false;
    }

    private static byte fold(byte b) {
        return b >= 'A' && b <= 'Z' ? (byte) (b + ('a' - 'A')) : b;
    }
}
