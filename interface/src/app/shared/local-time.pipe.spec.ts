import { inTimeZone } from '../../testing/time-zone';
import { LocalTimePipe, TimeShape, localTime } from './local-time.pipe';

describe('localTime', () => {
  it.each<[string, number | string, TimeShape, string]>([
    ['UTC', 1714566600000, 'clock', '12:30:00'],
    ['Etc/GMT-2', 1714566600000, 'clock', '14:30:00'],
    ['Etc/GMT+10', 1714566600000, 'medium', 'May 1, 2024, 2:30:00 AM'],
    ['UTC', 1714566600000, 'medium', 'May 1, 2024, 12:30:00 PM'],
    ['Etc/GMT-12', '2024-12-31T12:00:05Z', 'medium', 'Jan 1, 2025, 12:00:05 AM'],
    ['Etc/GMT-2', '2024-05-01T21:05:09.120Z', 'clock', '23:05:09'],
    ['Etc/GMT-3', '2024-12-31T21:05:09.007Z', 'precise', '2025-01-01 00:05:09.007'],
    ['UTC', 'not a time', 'precise', ''],
  ])('in %s shows %j as %s: %s', (timeZone, timestamp, shape, shown) => {
    expect(inTimeZone(timeZone, () => localTime(timestamp, shape))).toBe(shown);
  });

  it('shows nothing for a missing time', () => {
    expect(new LocalTimePipe().transform(null, 'clock')).toBe('');
  });
});
