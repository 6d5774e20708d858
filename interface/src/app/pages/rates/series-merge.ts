import { GroupTrend, TopicRates, TopicTrend } from './rates.models';

/** How long the agent keeps points; older ones are dropped here too. */
export const HISTORY_MS = 15 * 60_000;

/** The time of the newest point held, for asking only what came after it. */
export function newestTime(points: readonly { time: number }[]): number | null {
  return points.length === 0 ? null : points[points.length - 1].time;
}

function appendPoints<P extends { time: number }>(held: readonly P[], fresh: readonly P[]): P[] {
  const last = newestTime(held) ?? -Infinity;
  const merged = [...held, ...fresh.filter((p) => p.time > last)];
  const cutoff = (newestTime(merged) ?? 0) - HISTORY_MS;
  return merged.filter((p) => p.time >= cutoff);
}

/** The answer's figures with the points held before and the new ones after them. */
export function mergeTopicRates(held: TopicRates | null, fresh: TopicRates): TopicRates {
  return held === null ? fresh : { ...fresh, points: appendPoints(held.points, fresh.points) };
}

function mergeTrend(held: TopicTrend | undefined, fresh: TopicTrend): TopicTrend {
  return held === undefined ? fresh : { ...fresh, points: appendPoints(held.points, fresh.points) };
}

/** As {@link mergeTopicRates}; topics the group no longer reads drop out. */
export function mergeGroupTrend(held: GroupTrend | null, fresh: GroupTrend): GroupTrend {
  if (held === null) return fresh;
  return {
    ...fresh,
    total: mergeTrend(held.total, fresh.total),
    topics: fresh.topics.map((t) =>
      mergeTrend(
        held.topics.find((h) => h.topic === t.topic),
        t,
      ),
    ),
  };
}
