import { groupedNumber } from '../../../shared/grouped.pipe';
import { ExportedLine } from './search.models';

/** How many lines the import dialog shows before the user starts. */
export const PREVIEW_LINES = 5;
/** The start of the file read for the preview; lines cut off by it are not shown. */
export const PREVIEW_BYTES = 64 * 1024;

export type PreviewRow =
  | {
      line: number;
      partition: number;
      offset: number;
      timestamp: number;
      key: string;
      value: string;
    }
  | { line: number; error: string };

/** The first records of a JSON Lines text, counted from line 1; blank lines are skipped as on import. */
export function previewRows(text: string, complete: boolean): PreviewRow[] {
  const lines = text.split('\n');
  // The last piece may be cut inside a line unless the whole file was read.
  const usable = complete ? lines : lines.slice(0, -1);
  const rows: PreviewRow[] = [];
  for (let i = 0; i < usable.length && rows.length < PREVIEW_LINES; i++) {
    const raw = usable[i].replace(/\r$/, '');
    if (raw.trim() === '') continue;
    rows.push(previewRow(i + 1, raw));
  }
  return rows;
}

function previewRow(line: number, raw: string): PreviewRow {
  let parsed: ExportedLine;
  try {
    parsed = JSON.parse(raw) as ExportedLine;
  } catch {
    return { line, error: 'not valid JSON' };
  }
  if (parsed === null || typeof parsed !== 'object' || Array.isArray(parsed)) {
    return { line, error: 'not a JSON object' };
  }
  return {
    line,
    partition: parsed.partition,
    offset: parsed.offset,
    timestamp: parsed.timestamp,
    key: shownBytes(parsed.key),
    value: shownBytes(parsed.value),
  };
}

/** Base64 shown as its text when it is UTF-8, else as a byte count; null as "null". */
export function shownBytes(base64: string | null | undefined): string {
  if (base64 === null || base64 === undefined) return 'null';
  let bytes: Uint8Array;
  try {
    bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
  } catch {
    return 'not Base64';
  }
  try {
    return new TextDecoder('utf-8', { fatal: true }).decode(bytes);
  } catch {
    return `${groupedNumber(bytes.length)} bytes`;
  }
}
