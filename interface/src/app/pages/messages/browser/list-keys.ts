/**
 * The row a key moves the selection to in a list of `count` rows, `current` being the selected
 * row (-1 for none); null for keys that do not move it.
 */
export function steppedIndex(key: string, current: number, count: number): number | null {
  if (count === 0) return null;
  switch (key) {
    case 'ArrowDown':
      return Math.min(current + 1, count - 1);
    case 'ArrowUp':
      return Math.max(current - 1, 0);
    case 'Home':
      return 0;
    case 'End':
      return count - 1;
    default:
      return null;
  }
}
