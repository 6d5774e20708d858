const UNRESERVED = /^[A-Za-z0-9\-_.!~*'()]$/;

/**
 * Encodes a topic name as one request-path segment: every character outside A–Z, a–z, 0–9 and
 * - _ . ! ~ * ' ( ) becomes its UTF-8 bytes as upper-case %XX, so a "/" never splits the path.
 */
export function percentEncode(text: string): string {
  const encoder = new TextEncoder();
  let out = '';
  for (const char of text) {
    if (UNRESERVED.test(char)) {
      out += char;
    } else {
      for (const byte of encoder.encode(char)) {
        out += '%' + byte.toString(16).toUpperCase().padStart(2, '0');
      }
    }
  }
  return out;
}
