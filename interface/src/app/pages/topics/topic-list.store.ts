import { inject } from '@angular/core';
import { patchState, signalStore, withMethods, withState } from '@ngrx/signals';
import { Subscription } from 'rxjs';
import { TopicSummary } from './topic.models';
import { TopicService } from './topic.service';

interface TopicListState {
  clusterId: string | null;
  items: TopicSummary[];
  /** The agent's total, lowered by local deletions. */
  total: number;
  page: number;
  size: number;
  search: string;
  includeInternal: boolean;
  loading: boolean;
  /** A listing has succeeded since the last reset. */
  loaded: boolean;
}

const initialState: TopicListState = {
  clusterId: null,
  items: [],
  total: 0,
  page: 0,
  size: 50,
  search: '',
  includeInternal: false,
  loading: false,
  loaded: false,
};

/** One cluster's topic list; keeps its place while the user visits a topic and comes back. */
export const TopicListStore = signalStore(
  { providedIn: 'root' },
  withState(initialState),
  withMethods((store, topics = inject(TopicService)) => {
    // Only the newest listing may fill the list: an older answer arriving late is dropped.
    let pending: Subscription | undefined;

    const reload = (): void => {
      const clusterId = store.clusterId();
      if (clusterId === null) return;
      pending?.unsubscribe();
      patchState(store, { loading: true });
      pending = topics
        .list(clusterId, store.search(), store.includeInternal(), store.page(), store.size())
        .subscribe({
          next: (result) =>
            patchState(store, {
              items: result.content,
              total: result.totalElements,
              loading: false,
              loaded: true,
            }),
          error: () => patchState(store, { loading: false }),
        });
    };

    return {
      reload,
      /** Starts afresh for another cluster; for the same one keeps page, search and the internal choice. */
      init(clusterId: string): void {
        if (store.clusterId() !== clusterId) {
          pending?.unsubscribe();
          patchState(store, { ...initialState, clusterId });
        }
        reload();
      },
      setSearch(term: string): void {
        patchState(store, { search: term, page: 0 });
        reload();
      },
      toggleInternal(): void {
        patchState(store, { includeInternal: !store.includeInternal(), page: 0 });
        reload();
      },
      setPage(n: number): void {
        patchState(store, { page: Math.max(0, n) });
        reload();
      },
      /** Drops a deleted topic without asking the agent again. */
      removeLocal(name: string): void {
        patchState(store, {
          items: store.items().filter((topic) => topic.name !== name),
          total: Math.max(0, store.total() - 1),
        });
      },
    };
  }),
);
