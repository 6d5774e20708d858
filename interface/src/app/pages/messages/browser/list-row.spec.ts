import { inTimeZone } from '../../../../testing/time-zone';
import { record } from '../../../../testing/record-fixtures';
import { clockTime, toListRow } from './list-row';

describe('clockTime', () => {
  it.each<[string, number | string, string]>([
    ['UTC', 1714566600000, '12:30:00'],
    ['Etc/GMT-2', 1714566600000, '14:30:00'],
    ['Etc/GMT+10', 1714566600000, '02:30:00'],
    ['Etc/GMT-2', '2024-05-01T21:05:09.120Z', '23:05:09'],
    ['UTC', 'not a time', ''],
  ])('in %s shows %j as %s', (timeZone, timestamp, shown) => {
    expect(inTimeZone(timeZone, () => clockTime(timestamp))).toBe(shown);
  });
});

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
