import { GroupedPipe } from './grouped.pipe';

describe('GroupedPipe', () => {
  it.each<[number | string | null | undefined, string | null]>([
    [1234567, '1,234,567'],
    [-42, '-42'],
    [0.123456, '0.123'],
    ['9007199254740991', '9,007,199,254,740,991'],
    ['n/a', 'n/a'],
    ['', null],
    [null, null],
    [undefined, null],
  ])('%j is shown as %j', (value, shown) => {
    expect(new GroupedPipe().transform(value)).toBe(shown);
  });
});
