/**
 * A topic name as one path segment: everything but A–Z, a–z, 0–9 and - _ . ! ~ * ' ( ) becomes
 * its UTF-8 bytes as upper-case %XX, so a "/" in a name cannot split the path.
 */
export function percentEncode(text: string): string {
  // encodeURIComponent leaves exactly that set alone and writes upper-case hexadecimal.
  return encodeURIComponent(text);
}
