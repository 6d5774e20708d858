import { outcomeSentence, progressFigures, stoppedAt } from './search-outcome';
import { EndReason, SearchDone } from './search.models';

const done = (reason: EndReason, extra: Partial<SearchDone> = {}): SearchDone => ({
  reason,
  scanned: 1_200_000,
  total: 1_200_000,
  matched: 3,
  elapsedMs: 2_500,
  error: null,
  produced: null,
  failed: null,
  ...extra,
});

describe('outcomeSentence', () => {
  it.each<[string, SearchDone, string]>([
    ['a whole search', done('COMPLETED'), 'Searched all 1,200,000 records — 3 matches'],
    [
      'one record, one match',
      done('COMPLETED', { total: 1, scanned: 1, matched: 1 }),
      'Searched all 1 record — 1 match',
    ],
    [
      'an empty range',
      done('COMPLETED', { total: 0, scanned: 0, matched: 0 }),
      'Nothing to search: the range holds no records',
    ],
    [
      'the limit',
      done('LIMIT', { scanned: 40_000, matched: 500 }),
      'Stopped after 500 matches, the most asked for — 40,000 of 1,200,000 records searched',
    ],
    [
      'a stop',
      done('CANCELLED', { scanned: 10 }),
      'Stopped — 10 of 1,200,000 records searched, 3 matches',
    ],
    [
      'the time limit',
      done('TIMEOUT', { scanned: 9 }),
      'Stopped after 5 minutes, the longest a search runs — 9 of 1,200,000 records searched, 3 matches',
    ],
    [
      'a failure',
      done('FAILED', { scanned: 7, error: 'No answer from b:9092' }),
      'Search failed after 7 of 1,200,000 records searched: No answer from b:9092',
    ],
  ])('%s', (_, ended, sentence) => {
    expect(outcomeSentence(ended)).toBe(sentence);
  });
});

describe('progressFigures', () => {
  it('tells how far, how many matched, how fast and how long', () => {
    expect(
      progressFigures({
        scanned: 300_000,
        total: 1_200_000,
        matched: 1,
        elapsedMs: 2_000,
        partitions: [],
        keyPartition: null,
      }),
    ).toEqual({
      percent: 25,
      scanned: '300,000 of 1,200,000',
      matches: '1 match',
      rate: '150,000 records/s',
      elapsed: '2.0 s',
    });
  });

  it('is full for an empty range and has no rate before time has passed', () => {
    const shown = progressFigures({
      scanned: 0,
      total: 0,
      matched: 0,
      elapsedMs: 0,
      partitions: [],
      keyPartition: null,
    });
    expect(shown.percent).toBe(100);
    expect(shown.rate).toBe('—');
  });

  it('keeps the last figures when stopped here', () => {
    expect(
      stoppedAt({
        scanned: 5,
        total: 9,
        matched: 2,
        elapsedMs: 30,
        partitions: [],
        keyPartition: 1,
      }),
    ).toMatchObject({
      reason: 'CANCELLED',
      scanned: 5,
      total: 9,
      matched: 2,
    });
  });
});
