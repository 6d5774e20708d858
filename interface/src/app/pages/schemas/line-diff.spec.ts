import { DiffLine, MAX_DIFF_LINES, lineDiff } from './line-diff';

const marks = (lines: DiffLine[]): string =>
  lines.map((l) => ({ same: ' ', removed: '-', added: '+' })[l.kind] + l.text).join('|');

describe('lineDiff', () => {
  it.each([
    ['same text', 'a\nb', 'a\nb', ' a| b'],
    ['a line added in the middle', 'a\nc', 'a\nb\nc', ' a|+b| c'],
    ['a line removed', 'a\nb\nc', 'a\nc', ' a|-b| c'],
    ['a changed line: removal before addition', 'a\nb\nc', 'a\nB\nc', ' a|-b|+B| c'],
    ['from nothing', '', 'x', '-|+x'],
  ])('%s', (_name, older, newer, expected) => {
    expect(marks(lineDiff(older, newer))).toBe(expected);
  });

  it('numbers each line in the text it comes from', () => {
    expect(lineDiff('a\nb', 'b\nc')).toEqual([
      { kind: 'removed', text: 'a', before: 1, after: null },
      { kind: 'same', text: 'b', before: 2, after: 1 },
      { kind: 'added', text: 'c', before: null, after: 2 },
    ]);
  });

  it('shows texts beyond the limit as replaced whole rather than building a huge table', () => {
    const long = Array.from({ length: MAX_DIFF_LINES + 1 }, (_, i) => `l${i}`).join('\n');
    const lines = lineDiff(long, 'l0');
    expect(lines.filter((l) => l.kind === 'removed')).toHaveLength(MAX_DIFF_LINES + 1);
    expect(lines.at(-1)).toEqual({ kind: 'added', text: 'l0', before: null, after: 1 });
  });
});
