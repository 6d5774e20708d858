import { Pipe, PipeTransform } from '@angular/core';

const GROUPED = new Intl.NumberFormat('en-US', { maximumFractionDigits: 3 });

/** 1,234,567.891: thousands separators and at most three decimals, whatever the user's locale. */
export function groupedNumber(value: number): string {
  return GROUPED.format(value);
}

/** A number with thousands separators and at most three decimals; nothing for a missing one. */
@Pipe({ name: 'grouped' })
export class GroupedPipe implements PipeTransform {
  transform(value: number | string | null | undefined): string | null {
    if (value === null || value === undefined || value === '') return null;
    const number = Number(value);
    return Number.isFinite(number) ? groupedNumber(number) : String(value);
  }
}
