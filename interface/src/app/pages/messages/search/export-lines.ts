/**
 * Counts the record lines of an export as its bytes arrive: a line break right after a closing
 * brace ends a record; blank keep-alive lines do not count. Chunks may split anywhere.
 */
export class ExportLineCounter {
  private last = 0;
  count = 0;

  push(chunk: Uint8Array): void {
    for (const byte of chunk) {
      if (byte === 0x0a && this.last === 0x7d) this.count++;
      this.last = byte;
    }
  }
}

/** The agent's message when the export's last line says it stopped early, else null. */
export function exportFailure(tail: string): string | null {
  const lines = tail.split('\n').filter((line) => line.trim() !== '');
  const last = lines.at(-1);
  if (last === undefined) return null;
  try {
    const parsed: unknown = JSON.parse(last);
    if (
      parsed !== null &&
      typeof parsed === 'object' &&
      !('partition' in parsed) &&
      'error' in parsed
    ) {
      return String((parsed as { error: unknown }).error);
    }
  } catch {
    // A tail cut inside a record line is no error line.
  }
  return null;
}

/** The file name of Content-Disposition's filename="…", or the fallback. */
export function dispositionFileName(header: string | null, fallback: string): string {
  const match = header === null ? null : /filename="([^"]+)"/.exec(header);
  return match === null ? fallback : match[1];
}
