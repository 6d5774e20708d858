import { ResetFormValue, parsePartitions, resetRequest } from './reset-form';

const form = (changes: Partial<ResetFormValue> = {}): ResetFormValue => ({
  topics: ['orders'],
  partitions: '',
  to: 'EARLIEST',
  dateTime: '',
  offset: null,
  shift: null,
  ...changes,
});

describe('parsePartitions', () => {
  it.each<[string, number[] | null | 'invalid']>([
    ['', null],
    ['  ', null],
    ['3', [3]],
    ['0, 2-4', [0, 2, 3, 4]],
    ['4-2', 'invalid'],
    ['2,2,1', [1, 2]],
    ['-1', 'invalid'],
    ['1.5', 'invalid'],
    ['a', 'invalid'],
    ['1,', 'invalid'],
    ['0-99999', 'invalid'],
  ])('"%s" → %j', (text, expected) => {
    expect(parsePartitions(text)).toEqual(expected);
  });
});

describe('resetRequest', () => {
  it('sends every member, with only the chosen strategy’s field set', () => {
    expect(
      resetRequest(form({ to: 'SHIFT', shift: -20, offset: 5, partitions: '1-2' }), true),
    ).toEqual({
      request: {
        topics: ['orders'],
        partitions: [1, 2],
        to: 'SHIFT',
        timestamp: null,
        offset: null,
        shift: -20,
        dryRun: true,
      },
    });
  });

  it('reads the date and time in the local time zone', () => {
    const built = resetRequest(form({ to: 'TIMESTAMP', dateTime: '2026-03-01T12:30:05' }), false);
    expect(built).toMatchObject({
      request: { timestamp: new Date(2026, 2, 1, 12, 30, 5).getTime(), dryRun: false },
    });
  });

  it.each<[string, Partial<ResetFormValue>, string]>([
    ['no topic', { topics: [] }, 'Choose at least one topic.'],
    ['bad partitions', { partitions: 'x' }, 'Partitions: numbers and ranges'],
    ['no time', { to: 'TIMESTAMP' }, 'Choose a date and time.'],
    ['no offset', { to: 'OFFSET' }, 'The offset must be a whole number'],
    ['a negative offset', { to: 'OFFSET', offset: -1 }, 'The offset must be a whole number'],
    ['a fractional offset', { to: 'OFFSET', offset: 1.5 }, 'The offset must be a whole number'],
    ['no shift', { to: 'SHIFT' }, 'Shift by a whole number other than 0'],
    ['a zero shift', { to: 'SHIFT', shift: 0 }, 'Shift by a whole number other than 0'],
  ])('refuses %s', (_case, changes, message) => {
    const built = resetRequest(form(changes), true);
    expect('error' in built && built.error).toContain(message);
  });
});
