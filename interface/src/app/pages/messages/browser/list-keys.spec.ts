import { steppedIndex } from './list-keys';

describe('steppedIndex', () => {
  it.each<[string, number, number, number | null]>([
    ['ArrowDown', 2, 5, 3],
    ['ArrowDown', 4, 5, 4],
    ['ArrowDown', -1, 5, 0],
    ['ArrowUp', 2, 5, 1],
    ['ArrowUp', 0, 5, 0],
    ['ArrowUp', -1, 5, 0],
    ['Home', 3, 5, 0],
    ['End', 0, 5, 4],
    ['ArrowDown', -1, 0, null],
    ['Enter', 2, 5, null],
    ['a', 2, 5, null],
  ])('%s from row %i of %i goes to %j', (key, current, count, next) => {
    expect(steppedIndex(key, current, count)).toBe(next);
  });
});
