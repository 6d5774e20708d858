import { ResetRequest, ResetStrategy } from './consumer-group.models';

/** The strategies as the reset dialog offers them, with the field each one needs. */
export const STRATEGIES: readonly { value: ResetStrategy; label: string }[] = [
  { value: 'EARLIEST', label: 'Earliest offset' },
  { value: 'LATEST', label: 'Latest offset (skip everything)' },
  { value: 'TIMESTAMP', label: 'Date and time' },
  { value: 'OFFSET', label: 'Specific offset' },
  { value: 'SHIFT', label: 'Shift by' },
];

/** What the dialog's fields hold, as typed. */
export interface ResetFormValue {
  topics: readonly string[];
  /** Empty for every partition; otherwise numbers and ranges such as "0, 2-4". */
  partitions: string;
  to: ResetStrategy;
  /** A local date and time as the datetime-local field gives it. */
  dateTime: string;
  offset: number | null;
  shift: number | null;
}

/** The request the fields describe, or the sentence that says what is wrong with them. */
export function resetRequest(
  form: ResetFormValue,
  dryRun: boolean,
): { request: ResetRequest } | { error: string } {
  if (form.topics.length === 0) return { error: 'Choose at least one topic.' };
  const partitions = parsePartitions(form.partitions);
  if (partitions === 'invalid') {
    return { error: 'Partitions: numbers and ranges such as "0, 2-4", or empty for all.' };
  }
  const request: ResetRequest = {
    topics: [...form.topics],
    partitions,
    to: form.to,
    timestamp: null,
    offset: null,
    shift: null,
    dryRun,
  };
  switch (form.to) {
    case 'TIMESTAMP': {
      const time = form.dateTime === '' ? NaN : new Date(form.dateTime).getTime();
      if (Number.isNaN(time) || time < 0) return { error: 'Choose a date and time.' };
      request.timestamp = time;
      break;
    }
    case 'OFFSET':
      if (form.offset === null || !Number.isInteger(form.offset) || form.offset < 0) {
        return { error: 'The offset must be a whole number of 0 or more.' };
      }
      request.offset = form.offset;
      break;
    case 'SHIFT':
      if (form.shift === null || !Number.isInteger(form.shift) || form.shift === 0) {
        return { error: 'Shift by a whole number other than 0; negative moves back.' };
      }
      request.shift = form.shift;
      break;
  }
  return { request };
}

/** "0, 2-4" → [0, 2, 3, 4]; empty → null (every partition); anything else → 'invalid'. */
export function parsePartitions(text: string): number[] | null | 'invalid' {
  if (text.trim() === '') return null;
  const numbers = new Set<number>();
  for (const piece of text.split(',')) {
    const match = /^\s*(\d{1,6})\s*(?:-\s*(\d{1,6})\s*)?$/.exec(piece);
    if (!match) return 'invalid';
    const from = Number(match[1]);
    const to = match[2] === undefined ? from : Number(match[2]);
    if (to < from || to - from > 10_000) return 'invalid';
    for (let n = from; n <= to; n++) numbers.add(n);
  }
  return [...numbers].sort((a, b) => a - b);
}
