import { byteSize } from './byte-size';

describe('byteSize', () => {
  it.each([
    [0, '0 B'],
    [1023, '1,023 B'],
    [1024, '1.0 KiB'],
    [1536 * 1024, '1.5 MiB'],
    [5 * 1024 ** 4, '5.0 TiB'],
  ])('%d bytes is %s', (bytes, text) => {
    expect(byteSize(bytes)).toBe(text);
  });
});
