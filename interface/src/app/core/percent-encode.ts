import { Observable, throwError } from 'rxjs';

/**
 * A topic name as one path segment: everything but A–Z, a–z, 0–9 and - _ . ! ~ * ' ( ) becomes
 * its UTF-8 bytes as upper-case %XX, so a "/" in a name cannot split the path.
 */
export function percentEncode(text: string): string {
  // encodeURIComponent leaves exactly that set alone and writes upper-case hexadecimal.
  return encodeURIComponent(text);
}

/**
 * A group id of "." or "..": browsers resolve such a segment (and its %2E spelling) as a step to the
 * same or the parent address, so a request would reach another endpoint — ".." the cluster itself.
 */
export class UnaddressableName extends Error {
  constructor(readonly segment: string) {
    super(
      `The name "${segment}" cannot be used in a web address: browsers read it as a step to another page. ` +
        `Use Kafka's own group command for this group.`,
    );
  }
}

/** A request whose path holds the name as one segment, or the UnaddressableName error without any request. */
export function withSegment<T>(
  name: string,
  request: (segment: string) => Observable<T>,
): Observable<T> {
  return name === '.' || name === '..'
    ? throwError(() => new UnaddressableName(name))
    : request(percentEncode(name));
}
