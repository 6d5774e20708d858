import { parseJson, prettyJson } from './pretty-json';
import { renderContent } from './rendered-content';

const pretty = (json: string) => prettyJson(JSON.parse(json));

describe('prettyJson', () => {
  it('writes objects and arrays one member per line, two spaces deeper each level', () => {
    expect(pretty('{"b":1,"a":[1,2]}')).toBe('{\n  "b": 1,\n  "a": [\n    1,\n    2\n  ]\n}');
    expect(pretty('{"o":{},"l":[],"n":null,"t":true,"f":false}')).toBe(
      '{\n  "o": {},\n  "l": [],\n  "n": null,\n  "t": true,\n  "f": false\n}',
    );
  });

  it.each([
    ['"a\\"b\\\\c"', '"a\\"b\\\\c"'],
    ['"\\b\\f\\n\\r\\t"', '"\\b\\f\\n\\r\\t"'],
    ['"\\u0001\\u001F"', '"\\u0001\\u001f"'],
    ['"\\/ é 日 🙂 \\u00e9"', '"/ é 日 🙂 é"'],
  ])('escapes only what it must in %s', (json, written) => {
    expect(pretty(`[${json}]`)).toBe(`[\n  ${written}\n]`);
  });

  it('lets the later of two equal names win at the place of the first', () => {
    expect(pretty('{"a":1,"b":2,"a":3}')).toBe('{\n  "a": 3,\n  "b": 2\n}');
  });

  it('puts array-index names first, in ascending order, and keeps the rest in place', () => {
    expect(pretty('{"b":1,"2":2,"a":3}')).toBe('{\n  "2": 2,\n  "b": 1,\n  "a": 3\n}');
    expect(pretty('{"z":0,"10":1,"02":2,"4294967295":3,"4294967294":4,"-1":5,"1":6}')).toBe(
      '{\n  "1": 6,\n  "10": 1,\n  "4294967294": 4,\n  "z": 0,\n  "02": 2,\n  "4294967295": 3,\n  "-1": 5\n}',
    );
  });
});

describe('parseJson', () => {
  it.each(['42', 'true', '"x"', ' \n{"a":[1,2]}\n '])('accepts any JSON value: %j', (text) => {
    expect(parseJson(text).ok).toBe(true);
  });

  it.each(['{"a":1,}', "{'a':1}", '{"a":1} // note', '[1] [2]', ''])(
    'refuses %j with a message',
    (text) => {
      const parsed = parseJson(text);
      expect(parsed.ok).toBe(false);
      expect(parsed.ok ? '' : parsed.message).not.toBe('');
    },
  );
});

describe('renderContent', () => {
  it.each<[string | null, string, string, boolean]>([
    ['{"b":1,"a":[1,2]}', 'auto', '{\n  "b": 1,\n  "a": [\n    1,\n    2\n  ]\n}', true],
    ['[]', 'auto', '[]', true],
    ['{}', 'auto', '{}', true],
    ['\n\n  {"a":1}\n\n', 'auto', '{\n  "a": 1\n}', true],
    ['\uFEFF\u00A0[1]\u2028', 'auto', '[\n  1\n]', true],
    ['{"a":1,}', 'auto', '{"a":1,}', false],
    ['{"a":1,}', 'json', '{"a":1,}', true],
    ['42', 'auto', '42', false],
    ['true', 'auto', 'true', false],
    ['"quoted"', 'auto', '"quoted"', false],
    ['42', 'json', '42', true],
    ['  plain text  ', 'auto', '  plain text  ', false],
    [null, 'auto', '', false],
    ['{"a":1}', 'text', '{"a":1}', false],
    ['{"a":1}', 'yaml', '{\n  "a": 1\n}', true],
    ['{"a":1}', 'json', '{\n  "a": 1\n}', true],
  ])('shows %j with language %s as %j (JSON: %s)', (content, language, text, isJson) => {
    expect(renderContent(content, language)).toEqual({ text, isJson });
  });
});
