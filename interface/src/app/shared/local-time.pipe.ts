import { Pipe, PipeTransform } from '@angular/core';

/** "clock": HH:mm:ss; "date": yyyy-MM-dd HH:mm:ss; "precise": yyyy-MM-dd HH:mm:ss.SSS. */
export type TimeShape = 'clock' | 'date' | 'precise';

const two = (n: number): string => String(n).padStart(2, '0');

/** A moment on the 24-hour clock in the local time zone, from epoch milliseconds or ISO text. */
export function localTime(timestamp: number | string, shape: TimeShape): string {
  const at = new Date(timestamp);
  if (Number.isNaN(at.getTime())) return '';
  const clock = `${two(at.getHours())}:${two(at.getMinutes())}:${two(at.getSeconds())}`;
  if (shape === 'clock') return clock;
  const date = `${at.getFullYear()}-${two(at.getMonth() + 1)}-${two(at.getDate())} ${clock}`;
  return shape === 'date' ? date : `${date}.${String(at.getMilliseconds()).padStart(3, '0')}`;
}

@Pipe({ name: 'localTime' })
export class LocalTimePipe implements PipeTransform {
  transform(value: number | string | null | undefined, shape: TimeShape): string {
    return value === null || value === undefined ? '' : localTime(value, shape);
  }
}
