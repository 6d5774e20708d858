import {
  Injectable,
  Signal,
  WritableSignal,
  effect,
  inject,
  signal,
  untracked,
} from '@angular/core';
import { Observable } from 'rxjs';
import { autoRefresh } from '../consumer-groups/auto-refresh';
import { GroupTrend, TopicRates } from './rates.models';
import { RatesService } from './rates.service';
import { mergeGroupTrend, mergeTopicRates, newestTime } from './series-merge';

interface Entry<T> {
  value: WritableSignal<T | null>;
  inFlight: boolean;
  /** A failed series is not asked again until a page starts watching it anew (its failure was shown once). */
  failed: boolean;
}

/**
 * Rate and trend series by cluster and name, kept for the whole session: a page that comes back
 * shows its history at once and asks only for the points since.
 */
@Injectable({ providedIn: 'root' })
export class RateHistoryStore {
  private readonly rates = inject(RatesService);
  private readonly topics = new Map<string, Entry<TopicRates>>();
  private readonly groups = new Map<string, Entry<GroupTrend>>();

  topic(clusterId: string, topic: string): Signal<TopicRates | null> {
    return entry(this.topics, key(clusterId, topic)).value.asReadonly();
  }

  group(clusterId: string, groupId: string): Signal<GroupTrend | null> {
    return entry(this.groups, key(clusterId, groupId)).value.asReadonly();
  }

  refreshTopic(clusterId: string, topic: string, rearm = false): void {
    refresh(
      entry(this.topics, key(clusterId, topic)),
      rearm,
      mergeTopicRates,
      (since) => this.rates.topicRates(clusterId, topic, since),
      (held) => newestTime(held.points),
    );
  }

  refreshGroup(clusterId: string, groupId: string, rearm = false): void {
    refresh(
      entry(this.groups, key(clusterId, groupId)),
      rearm,
      mergeGroupTrend,
      (since) => this.rates.groupTrend(clusterId, groupId, since),
      (held) => newestTime(held.total.points),
    );
  }
}

function key(clusterId: string, name: string): string {
  return `${clusterId}\u0000${name}`;
}

function entry<T>(map: Map<string, Entry<T>>, k: string): Entry<T> {
  let found = map.get(k);
  if (!found) {
    found = { value: signal<T | null>(null), inFlight: false, failed: false };
    map.set(k, found);
  }
  return found;
}

function refresh<T>(
  e: Entry<T>,
  rearm: boolean,
  merge: (held: T | null, fresh: T) => T,
  fetch: (since: number | null) => Observable<T>,
  newest: (held: T) => number | null,
): void {
  if (rearm) e.failed = false;
  if (e.inFlight || e.failed) return;
  e.inFlight = true;
  const held = e.value();
  fetch(held === null ? null : newest(held)).subscribe({
    next: (fresh) => e.value.set(merge(e.value(), fresh)),
    error: () => {
      e.failed = true;
      e.inFlight = false;
    },
    complete: () => (e.inFlight = false),
  });
}

/**
 * Keeps the named series of a page sampled: asks at once whenever the names change, then on the
 * auto-refresh beat. Call from an injection context; it ends with the view.
 */
export function watchSeries(
  names: () => { clusterId: string; names: readonly string[] } | null,
  ask: (clusterId: string, name: string, rearm: boolean) => void,
): void {
  const current = signal<{ clusterId: string; names: readonly string[] } | null>(null);
  effect(() => {
    const next = names();
    untracked(() => {
      current.set(next);
      next?.names.forEach((name) => ask(next.clusterId, name, true));
    });
  });
  autoRefresh(signal(true), () => {
    const now = current();
    now?.names.forEach((name) => ask(now.clusterId, name, false));
  });
}
