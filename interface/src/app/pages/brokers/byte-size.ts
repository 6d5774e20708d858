import { groupedNumber } from '../../shared/grouped.pipe';

const UNITS = ['B', 'KiB', 'MiB', 'GiB', 'TiB', 'PiB'];

/** A size in bytes for people: "0 B", "812 B", "1.4 KiB", "23.0 GiB". */
export function byteSize(bytes: number): string {
  let value = bytes;
  let unit = 0;
  while (value >= 1024 && unit < UNITS.length - 1) {
    value /= 1024;
    unit++;
  }
  return unit === 0 ? `${groupedNumber(value)} B` : `${value.toFixed(1)} ${UNITS[unit]}`;
}
