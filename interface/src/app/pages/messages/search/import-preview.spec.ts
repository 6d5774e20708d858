import { previewRows, shownBytes } from './import-preview';

const b64 = (bytes: number[]) => btoa(String.fromCharCode(...bytes));

describe('previewRows', () => {
  it('shows the first records with their line numbers, skipping blank lines and a cut last line', () => {
    const line = (offset: number, value: string | null) =>
      JSON.stringify({ partition: 1, offset, timestamp: 5, key: null, value, headers: [] });
    const text = `${line(0, btoa('hello'))}\n\n${line(1, null)}\r\nnot json\n[1]\n${line(4, b64([0xff, 0xfe]))}\n{"partition":1,"off`;
    expect(previewRows(text, false)).toEqual([
      { line: 1, partition: 1, offset: 0, timestamp: 5, key: 'null', value: 'hello' },
      { line: 3, partition: 1, offset: 1, timestamp: 5, key: 'null', value: 'null' },
      { line: 4, error: 'not valid JSON' },
      { line: 5, error: 'not a JSON object' },
      { line: 6, partition: 1, offset: 4, timestamp: 5, key: 'null', value: '2 bytes' },
    ]);
  });

  it('keeps the last line when the whole file was read', () => {
    expect(previewRows('{"partition":0,"offset":0}', true)).toHaveLength(1);
  });

  it('says when a key or value is not Base64', () => {
    expect(shownBytes('%%%')).toBe('not Base64');
  });
});
