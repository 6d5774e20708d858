import { FormControl, FormGroup } from '@angular/forms';
import { BrowsePosition, BrowseQuery } from '../message.models';

/** Used when the Limit field is left empty. */
export const DEFAULT_LIMIT = 100;

export type BrowseFilter = FormGroup<{
  position: FormControl<BrowsePosition>;
  partition: FormControl<number | null>;
  offset: FormControl<number | null>;
  /** A local date and time from the date-time field, or "". */
  timestamp: FormControl<string>;
  limit: FormControl<number | null>;
}>;

export function createBrowseFilter(): BrowseFilter {
  return new FormGroup({
    position: new FormControl<BrowsePosition>('LATEST', { nonNullable: true }),
    partition: new FormControl<number | null>(null),
    offset: new FormControl<number | null>(null),
    timestamp: new FormControl('', { nonNullable: true }),
    limit: new FormControl<number | null>(DEFAULT_LIMIT),
  });
}

/** The field bounds are hints only: what was entered is sent. */
export function toBrowseQuery(filter: BrowseFilter): BrowseQuery {
  const { position, partition, offset, timestamp, limit } = filter.getRawValue();
  return {
    position,
    partition,
    offset,
    timestamp: localTimeToEpochMs(timestamp),
    limit: limit ?? DEFAULT_LIMIT,
  };
}

/** "2024-05-01T12:30" read in the local time zone; null when empty or unreadable. */
export function localTimeToEpochMs(text: string): number | null {
  if (text === '') {
    return null;
  }
  // A date-time without an offset is local time by the language's own rule.
  const millis = new Date(text).getTime();
  return Number.isNaN(millis) ? null : millis;
}
