import { percentEncode } from './percent-encode';

describe('percentEncode', () => {
  it.each([
    ['orders.events', 'orders.events'],
    ['A-z_0.9', 'A-z_0.9'],
    ["!~*'()", "!~*'()"],
    ['orders/eu', 'orders%2Feu'],
    ['a b', 'a%20b'],
    ['a#b?c', 'a%23b%3Fc'],
    ['100%', '100%25'],
    ['café', 'caf%C3%A9'],
    ['日志', '%E6%97%A5%E5%BF%97'],
    ['🙂', '%F0%9F%99%82'],
  ])('writes %s as %s', (name, segment) => {
    expect(percentEncode(name)).toBe(segment);
  });
});
