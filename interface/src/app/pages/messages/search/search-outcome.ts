import { groupedNumber } from '../../../shared/grouped.pipe';
import { SearchDone, SearchProgress } from './search.models';

const plural = (n: number, one: string, many: string): string =>
  `${groupedNumber(n)} ${n === 1 ? one : many}`;

/** How a search ended, said plainly. */
export function outcomeSentence(done: SearchDone): string {
  const matches = plural(done.matched, 'match', 'matches');
  const read = `${groupedNumber(done.scanned)} of ${groupedNumber(done.total)} records searched`;
  switch (done.reason) {
    case 'COMPLETED':
      return done.total === 0
        ? 'Nothing to search: the range holds no records'
        : `Searched all ${plural(done.total, 'record', 'records')} — ${matches}`;
    case 'LIMIT':
      return `Stopped after ${matches}, the most asked for — ${read}`;
    case 'CANCELLED':
      return `Stopped — ${read}, ${matches}`;
    case 'TIMEOUT':
      return `Stopped after 5 minutes, the longest a search runs — ${read}, ${matches}`;
    case 'FAILED':
      return `Search failed after ${read}: ${done.error ?? 'no reason given'}`;
  }
}

/** The figures under the progress bar while a search runs. */
export interface ProgressFigures {
  /** 0 to 100. */
  percent: number;
  scanned: string;
  matches: string;
  rate: string;
  elapsed: string;
}

export function progressFigures(progress: SearchProgress): ProgressFigures {
  const seconds = progress.elapsedMs / 1000;
  return {
    percent: progress.total === 0 ? 100 : Math.min(100, (100 * progress.scanned) / progress.total),
    scanned: `${groupedNumber(progress.scanned)} of ${groupedNumber(progress.total)}`,
    matches: plural(progress.matched, 'match', 'matches'),
    rate: seconds > 0 ? `${groupedNumber(Math.round(progress.scanned / seconds))} records/s` : '—',
    elapsed: `${seconds.toFixed(1)} s`,
  };
}

/** A local stop: the last figures the agent sent, as a cancelled end. */
export function stoppedAt(progress: SearchProgress | null): SearchDone {
  return {
    reason: 'CANCELLED',
    scanned: progress?.scanned ?? 0,
    total: progress?.total ?? 0,
    matched: progress?.matched ?? 0,
    elapsedMs: progress?.elapsedMs ?? 0,
    error: null,
    produced: null,
    failed: null,
  };
}
