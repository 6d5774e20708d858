import { inTimeZone } from '../../../../testing/time-zone';
import { createBrowseFilter, localTimeToEpochMs, toBrowseQuery } from './browse-filter';

describe('localTimeToEpochMs', () => {
  it.each([
    ['Etc/GMT-2', '2024-05-01T12:30', 1714559400000],
    ['UTC', '2024-05-01T12:30', 1714566600000],
    ['America/New_York', '2024-01-15T08:00', 1705323600000],
    ['Etc/GMT-2', '2024-05-01T12:30:15.250', 1714559415250],
  ])('reads the field in the local zone (%s): %s', (timeZone, text, millis) => {
    expect(inTimeZone(timeZone, () => localTimeToEpochMs(text))).toBe(millis);
  });

  it.each(['', 'not a time'])('gives null for %j', (text) => {
    expect(localTimeToEpochMs(text)).toBeNull();
  });
});

describe('toBrowseQuery', () => {
  it('starts at LATEST, all partitions, limit 100', () => {
    expect(toBrowseQuery(createBrowseFilter())).toEqual({
      position: 'LATEST',
      partition: null,
      offset: null,
      timestamp: null,
      limit: 100,
    });
  });

  it('reads an emptied limit as 100 and sends out-of-range values as entered', () => {
    const filter = createBrowseFilter();
    filter.setValue({ position: 'OFFSET', partition: -1, offset: 7, timestamp: '', limit: null });
    expect(toBrowseQuery(filter)).toEqual({
      position: 'OFFSET',
      partition: -1,
      offset: 7,
      timestamp: null,
      limit: 100,
    });
    filter.controls.limit.setValue(9000);
    expect(toBrowseQuery(filter).limit).toBe(9000);
  });
});
