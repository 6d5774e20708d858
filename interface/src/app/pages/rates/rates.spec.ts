import { describe, expect, it } from 'vitest';
import { GroupTrend, TopicRates, TopicTrend } from './rates.models';
import { durationText, estimateText, rateText } from './rate-text';
import { HISTORY_MS, mergeGroupTrend, mergeTopicRates } from './series-merge';

function rates(times: number[], currentRate: number | null = null): TopicRates {
  return {
    topic: 't',
    intervalMs: 5000,
    partitions: 1,
    currentRate,
    samplingError: null,
    points: times.map((time) => ({ time, total: time / 1000, perPartition: [time / 1000] })),
  };
}

function trend(topic: string | null, times: number[]): TopicTrend {
  return {
    topic,
    lag: 1,
    consumptionRate: null,
    productionRate: null,
    lagTrend: null,
    estimate: null,
    points: times.map((time) => ({ time, lag: 1, consumptionRate: 1, productionRate: 1 })),
  };
}

describe('series merge', () => {
  it('appends only newer points, takes the fresh figures and drops what left the window', () => {
    const held = rates([0, 5_000, 10_000], 1);
    const merged = mergeTopicRates(held, rates([10_000, HISTORY_MS + 5_000], 7));
    expect(merged.points.map((p) => p.time)).toEqual([5_000, 10_000, HISTORY_MS + 5_000]);
    expect(merged.currentRate).toBe(7);
  });

  it('keeps each topic of a group by name and lets topics the group left drop out', () => {
    const held: GroupTrend = {
      groupId: 'g',
      intervalMs: 5000,
      samplingError: null,
      total: trend(null, [0]),
      topics: [trend('a', [0]), trend('gone', [0])],
    };
    const fresh: GroupTrend = {
      ...held,
      total: trend(null, [5_000]),
      topics: [trend('a', [5_000]), trend('b', [5_000])],
    };
    const merged = mergeGroupTrend(held, fresh);
    expect(merged.total.points.map((p) => p.time)).toEqual([0, 5_000]);
    expect(merged.topics.map((t) => [t.topic, t.points.length])).toEqual([
      ['a', 2],
      ['b', 1],
    ]);
  });
});

describe('rate text', () => {
  it.each([
    [null, ''],
    [{ state: 'CAUGHT_UP', seconds: 0, fallingBehindBy: null }, 'caught up'],
    [{ state: 'CATCHING_UP', seconds: 170, fallingBehindBy: null }, 'catching up in ~3 min'],
    [{ state: 'CATCHING_UP', seconds: 12, fallingBehindBy: null }, 'catching up in ~12 s'],
    [
      { state: 'NOT_CATCHING_UP', seconds: null, fallingBehindBy: 120.4 },
      'falling behind by 120 msg/s',
    ],
    [{ state: 'NOT_CATCHING_UP', seconds: null, fallingBehindBy: 0 }, 'not catching up'],
  ] as const)('estimate %j reads "%s"', (estimate, text) => {
    expect(estimateText(estimate)).toBe(text);
  });

  it('writes rates rounded with separators and hours for long waits', () => {
    expect(rateText(1234.4)).toBe('≈ 1,234 msg/s');
    expect(rateText(null)).toBe('—');
    expect(durationText(7200)).toBe('2 h');
  });
});
