import { percentEncode } from './percent-encode';

describe('percentEncode', () => {
  it.each([
    ['orders.events', 'orders.events'],
    ['a/b', 'a%2Fb'],
    ['my topic', 'my%20topic'],
    ['chan#1', 'chan%231'],
    ['Zürich', 'Z%C3%BCrich'],
    ['emoji-😀', 'emoji-%F0%9F%98%80'],
    ["keep-_.!~*'()", "keep-_.!~*'()"],
    ['50%', '50%25'],
    ['q?x=1&y', 'q%3Fx%3D1%26y'],
  ])('writes %s as %s', (name, encoded) => {
    expect(percentEncode(name)).toBe(encoded);
  });
});
