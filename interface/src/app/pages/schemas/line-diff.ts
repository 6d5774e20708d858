/** One line of a diff: kept in both texts, only in the older (removed) or only in the newer (added). */
export interface DiffLine {
  kind: 'same' | 'removed' | 'added';
  text: string;
  /** Its number in the older text; null for an added line. */
  before: number | null;
  /** Its number in the newer text; null for a removed line. */
  after: number | null;
}

/**
 * Beyond this many lines on a side the table of common lines (rows × columns numbers) grows too
 * large for a page: the texts are then shown as all removed, then all added.
 */
export const MAX_DIFF_LINES = 5000;

/** A line diff by the longest common subsequence: removals before additions at each change. */
export function lineDiff(older: string, newer: string): DiffLine[] {
  const a = older.split('\n');
  const b = newer.split('\n');
  if (a.length > MAX_DIFF_LINES || b.length > MAX_DIFF_LINES) {
    return [
      ...a.map((text, i) => ({ kind: 'removed' as const, text, before: i + 1, after: null })),
      ...b.map((text, j) => ({ kind: 'added' as const, text, before: null, after: j + 1 })),
    ];
  }
  // common[i][j]: the longest common subsequence of a[i..] and b[j..].
  const width = b.length + 1;
  const common = new Uint32Array((a.length + 1) * width);
  for (let i = a.length - 1; i >= 0; i--) {
    for (let j = b.length - 1; j >= 0; j--) {
      common[i * width + j] =
        a[i] === b[j]
          ? common[(i + 1) * width + j + 1] + 1
          : Math.max(common[(i + 1) * width + j], common[i * width + j + 1]);
    }
  }
  const lines: DiffLine[] = [];
  let i = 0;
  let j = 0;
  while (i < a.length || j < b.length) {
    if (i < a.length && j < b.length && a[i] === b[j]) {
      lines.push({ kind: 'same', text: a[i], before: ++i, after: ++j });
    } else if (
      j === b.length ||
      (i < a.length && common[(i + 1) * width + j] >= common[i * width + j + 1])
    ) {
      lines.push({ kind: 'removed', text: a[i], before: ++i, after: null });
    } else {
      lines.push({ kind: 'added', text: b[j], before: null, after: ++j });
    }
  }
  return lines;
}
