import { Pipe, PipeTransform } from '@angular/core';

/**
 * "clock": 14:05:09; "precise": 2024-05-01 14:05:09.120; "medium": May 1, 2024, 2:05:09 PM.
 */
export type TimeShape = 'clock' | 'precise' | 'medium';

const MONTHS = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];

const two = (n: number): string => String(n).padStart(2, '0');

/** A moment in the local time zone, from epoch milliseconds or ISO text; nothing for an invalid one. */
export function localTime(timestamp: number | string, shape: TimeShape): string {
  const at = new Date(timestamp);
  if (Number.isNaN(at.getTime())) return '';
  const minutes = `${two(at.getMinutes())}:${two(at.getSeconds())}`;
  if (shape === 'medium') {
    const hour = at.getHours() % 12 || 12;
    const half = at.getHours() < 12 ? 'AM' : 'PM';
    return `${MONTHS[at.getMonth()]} ${at.getDate()}, ${at.getFullYear()}, ${hour}:${minutes} ${half}`;
  }
  const clock = `${two(at.getHours())}:${minutes}`;
  if (shape === 'clock') return clock;
  const date = `${at.getFullYear()}-${two(at.getMonth() + 1)}-${two(at.getDate())}`;
  return `${date} ${clock}.${String(at.getMilliseconds()).padStart(3, '0')}`;
}

@Pipe({ name: 'localTime' })
export class LocalTimePipe implements PipeTransform {
  transform(value: number | string | null | undefined, shape: TimeShape): string {
    return value === null || value === undefined ? '' : localTime(value, shape);
  }
}
