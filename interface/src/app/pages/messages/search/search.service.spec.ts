import { copySelection, exportParams, searchParams } from './search.service';
import { SearchQuery } from './search.models';

const query: SearchQuery = {
  q: 'a b/c',
  in: 'VALUE',
  mode: 'CONTAINS',
  field: '/ignored',
  caseSensitive: false,
  partition: 0,
  from: null,
  to: 1_714_559_400_000,
  maxMatches: 500,
};

describe('search requests', () => {
  it('sends the query with its range, and the field only for JSON_FIELD', () => {
    expect(searchParams(query).toString()).toBe(
      'q=a+b%2Fc&in=VALUE&mode=CONTAINS&caseSensitive=false&maxMatches=500&partition=0&to=1714559400000',
    );
    expect(searchParams({ ...query, mode: 'JSON_FIELD' }).get('field')).toBe('/ignored');
  });

  it.each<[string, Parameters<typeof exportParams>[0], string]>([
    [
      'the search, limited to its most matches',
      { search: query },
      'q=a+b%2Fc&in=VALUE&mode=CONTAINS&caseSensitive=false&partition=0&to=1714559400000&limit=500',
    ],
    [
      'everything from the earliest',
      { range: { position: 'EARLIEST', partition: null, offset: 9, timestamp: 9, limit: 100 } },
      'position=EARLIEST',
    ],
    [
      'from an offset of one partition',
      { range: { position: 'OFFSET', partition: 2, offset: 40, timestamp: null, limit: 100 } },
      'position=OFFSET&partition=2&offset=40',
    ],
    [
      'the newest records of each partition',
      { range: { position: 'LATEST', partition: null, offset: null, timestamp: null, limit: 100 } },
      'position=LATEST&limit=100',
    ],
  ])('exports %s', (_, selection, expected) => {
    expect(exportParams(selection).toString()).toBe(expected);
  });

  it('puts the same selection into a copy request', () => {
    expect(
      copySelection({
        range: { position: 'TIMESTAMP', partition: null, offset: 3, timestamp: 77, limit: 100 },
      }),
    ).toEqual({
      partition: null,
      fromOffset: null,
      from: 77,
      latest: null,
    });
    expect(copySelection({ search: query })).toMatchObject({
      q: 'a b/c',
      field: null,
      limit: 500,
      to: 1_714_559_400_000,
    });
  });
});
