import { FormControl, FormGroup } from '@angular/forms';
import { localTimeToEpochMs } from '../browser/browse-filter';
import { SearchMode, SearchQuery, SearchScope } from './search.models';

/** Used when the Max matches field is left empty. */
export const DEFAULT_MAX_MATCHES = 500;
export const MAX_MATCHES = 10_000;

export type SearchFilter = FormGroup<{
  q: FormControl<string>;
  scope: FormControl<SearchScope>;
  mode: FormControl<SearchMode>;
  field: FormControl<string>;
  caseSensitive: FormControl<boolean>;
  partition: FormControl<number | null>;
  /** Local dates and times from the date-time fields, or "". */
  from: FormControl<string>;
  to: FormControl<string>;
  maxMatches: FormControl<number | null>;
}>;

export function createSearchFilter(): SearchFilter {
  return new FormGroup({
    q: new FormControl('', { nonNullable: true }),
    scope: new FormControl<SearchScope>('ANY', { nonNullable: true }),
    mode: new FormControl<SearchMode>('CONTAINS', { nonNullable: true }),
    field: new FormControl('', { nonNullable: true }),
    caseSensitive: new FormControl(false, { nonNullable: true }),
    partition: new FormControl<number | null>(null),
    from: new FormControl('', { nonNullable: true }),
    to: new FormControl('', { nonNullable: true }),
    maxMatches: new FormControl<number | null>(DEFAULT_MAX_MATCHES),
  });
}

/** The agent checks the values and says what is wrong; only blanks become "not set". */
export function toSearchQuery(filter: SearchFilter): SearchQuery {
  const { q, scope, mode, field, caseSensitive, partition, from, to, maxMatches } =
    filter.getRawValue();
  return {
    q,
    in: scope,
    mode,
    field: mode === 'JSON_FIELD' && field.trim() !== '' ? field.trim() : null,
    caseSensitive,
    partition,
    from: localTimeToEpochMs(from),
    to: localTimeToEpochMs(to),
    maxMatches: maxMatches ?? DEFAULT_MAX_MATCHES,
  };
}
