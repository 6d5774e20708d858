/**
 * The two-space pretty form. The engine's own JSON gives exactly the rules we promise: numbers
 * as shortest round-trip doubles, escapes only for quote, backslash and control characters, the
 * later of two equal member names winning at the first one's place, and array-index names first.
 */
export function prettyJson(value: unknown): string {
  return JSON.stringify(value, null, 2);
}

export type JsonParse = { ok: true; value: unknown } | { ok: false; message: string };

/** Strict JSON, any value, white space around it allowed. */
export function parseJson(text: string): JsonParse {
  try {
    return { ok: true, value: JSON.parse(text) };
  } catch (error) {
    const message = error instanceof Error ? error.message : '';
    return { ok: false, message: message || 'Invalid JSON' };
  }
}
