import { getState, patchState, signalStoreFeature, withMethods, withState } from '@ngrx/signals';
import { Observable, Subscription } from 'rxjs';
import { PageResult } from './api.models';

/** What every paged list of one cluster keeps, beside its own query (search, filters). */
export interface PagedListingState<Item> {
  clusterId: string | null;
  items: Item[];
  /** The agent's total, lowered by local deletions. */
  total: number;
  page: number;
  size: number;
  loading: boolean;
  /** A listing has succeeded since the last reset. */
  loaded: boolean;
}

/**
 * Asks the agent for one page of a cluster's list with the store's query; `fresh` when the user
 * asked to refresh, so a list the agent keeps for a few seconds is read again.
 */
export type PageLister<Item, Query> = (
  clusterId: string,
  query: Query,
  page: number,
  size: number,
  fresh: boolean,
) => Observable<PageResult<Item>>;

/**
 * A cluster's list, a page at a time, for a signal store. Only the newest listing may fill it: an
 * older answer arriving late is dropped. Rows stay on screen while a listing runs and after one
 * failed. Another cluster starts afresh; the same one keeps its page and query, so the user finds
 * the list as they left it. `lister` is called in the store's injection context.
 */
export function withPagedListing<Item, Query extends object>(
  initialQuery: Query,
  lister: () => PageLister<Item, Query>,
) {
  type State = PagedListingState<Item> & Query;
  const initial = {
    clusterId: null,
    items: [],
    total: 0,
    page: 0,
    size: 50,
    loading: false,
    loaded: false,
    ...initialQuery,
  } as State;
  const queryOf = (state: State): Query =>
    Object.fromEntries(
      Object.keys(initialQuery).map((key) => [key, state[key as keyof State]]),
    ) as Query;

  return signalStoreFeature(
    withState<State>(initial),
    withMethods((store) => {
      const list = lister();
      const patch = (changes: Partial<State>) => patchState(store, changes as never);
      let pending: Subscription | undefined;

      const load = (fresh: boolean): void => {
        const state = getState(store) as State;
        if (state.clusterId === null) return;
        pending?.unsubscribe();
        patch({ loading: true } as Partial<State>);
        pending = list(state.clusterId, queryOf(state), state.page, state.size, fresh).subscribe({
          next: (result) =>
            patch({
              items: result.content,
              total: result.totalElements,
              loading: false,
              loaded: true,
            } as Partial<State>),
          error: () => patch({ loading: false } as Partial<State>),
        });
      };

      const reload = (): void => load(false);

      return {
        reload,
        /** The Refresh button: the same page, read afresh from the cluster. */
        refresh(): void {
          load(true);
        },
        init(clusterId: string): void {
          if ((getState(store) as State).clusterId !== clusterId) {
            pending?.unsubscribe();
            patch({ ...initial, clusterId });
          }
          reload();
        },
        setPage(n: number): void {
          patch({ page: Math.max(0, n) } as Partial<State>);
          reload();
        },
        /** Changes the query and goes back to the first page. */
        setQuery(changes: Partial<Query>): void {
          patch({ ...changes, page: 0 } as Partial<State>);
          reload();
        },
        /** Drops deleted rows without asking the agent again. */
        removeWhere(gone: (item: Item) => boolean): void {
          const state = getState(store) as State;
          const items = state.items.filter((item) => !gone(item));
          patch({
            items,
            total: Math.max(0, state.total - (state.items.length - items.length)),
          } as Partial<State>);
        },
      };
    }),
  );
}
