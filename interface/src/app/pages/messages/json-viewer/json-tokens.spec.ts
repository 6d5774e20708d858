import { JsonTokenKind, jsonTokens } from './json-tokens';

const read = (line: string): [string, JsonTokenKind][] =>
  jsonTokens(line).map(({ from, to, kind }) => [line.slice(from, to), kind]);

describe('jsonTokens', () => {
  it.each<[string, [string, JsonTokenKind][]]>([
    [
      '  "name": "orders",',
      [
        ['"name"', 'property'],
        [':', 'separator'],
        ['"orders"', 'string'],
        [',', 'separator'],
      ],
    ],
    [
      '  "a\\"b" :-1.5e+3',
      [
        ['"a\\"b"', 'property'],
        [':', 'separator'],
        ['-1.5e+3', 'number'],
      ],
    ],
    [
      '    true, false, null',
      [
        ['true', 'bool'],
        [',', 'separator'],
        ['false', 'bool'],
        [',', 'separator'],
        ['null', 'null'],
      ],
    ],
    [
      '  "x": "a: b, true 12"',
      [
        ['"x"', 'property'],
        [':', 'separator'],
        ['"a: b, true 12"', 'string'],
      ],
    ],
    ['  "open', [['"open', 'string']]],
    ['abc123 nullable truthy 7', [['7', 'number']]],
    ['{ [ ] }', []],
  ])('%s', (line, expected) => {
    expect(read(line)).toEqual(expected);
  });
});
