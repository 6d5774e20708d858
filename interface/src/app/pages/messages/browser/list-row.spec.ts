import { record } from '../../../../testing/record-fixtures';
import { toListRow } from './list-row';

describe('toListRow', () => {
  it.each<[string, string | null, string | null]>([
    ['a key shows', 'k-1', 'k-1'],
    ['an empty key does not', '', null],
    ['nor does an absent one', null, null],
  ])('%s', (_, key, shown) => {
    expect(toListRow({ ...record(1), key }).key).toBe(shown);
  });

  it('shows a tombstone as nothing and cuts a long value short', () => {
    expect(toListRow({ ...record(1), value: null }).preview).toBe('');
    expect(toListRow({ ...record(1), value: 'x'.repeat(100_000) }).preview.length).toBeLessThan(
      1_000,
    );
  });
});
