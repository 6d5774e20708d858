import { inject } from '@angular/core';
import { patchState, signalStore, withMethods, withState } from '@ngrx/signals';
import { rxMethod } from '@ngrx/signals/rxjs-interop';
import { EMPTY, catchError, pipe, switchMap, tap } from 'rxjs';
import { Cluster } from './cluster.models';
import { ClusterService } from './cluster.service';

/** The page shows at most this many clusters and offers no paging. */
export const CLUSTER_LIST_SIZE = 100;

interface ClusterListState {
  items: Cluster[];
  /** The agent's total, adjusted by local changes; not shown. */
  total: number;
  loading: boolean;
  /** A listing has succeeded at least once since start-up. */
  loaded: boolean;
  search: string;
}

const initialState: ClusterListState = {
  items: [],
  total: 0,
  loading: false,
  loaded: false,
  search: '',
};

const byName = (a: Cluster, b: Cluster) => a.name.localeCompare(b.name);

/** The registered clusters, kept for the whole run so the list survives leaving the page. */
export const ClusterListStore = signalStore(
  { providedIn: 'root' },
  withState(initialState),
  withMethods((store, clusters = inject(ClusterService)) => {
    // A newer listing replaces one still under way, so a slow old answer cannot win.
    const load = rxMethod<void>(
      pipe(
        tap(() => patchState(store, { loading: true })),
        switchMap(() =>
          clusters.list(store.search(), 0, CLUSTER_LIST_SIZE).pipe(
            tap((page) =>
              patchState(store, {
                items: page.content,
                total: page.totalElements,
                loading: false,
                loaded: true,
              }),
            ),
            catchError(() => {
              patchState(store, { loading: false });
              return EMPTY;
            }),
          ),
        ),
      ),
    );
    return {
      load: () => load(),
      setSearch(term: string): void {
        patchState(store, { search: term });
        load();
      },
      removeLocal(id: string): void {
        const items = store.items().filter((cluster) => cluster.id !== id);
        if (items.length !== store.items().length) {
          patchState(store, { items, total: store.total() - 1 });
        }
      },
      upsertLocal(cluster: Cluster): void {
        const items = store.items();
        const known = items.some((item) => item.id === cluster.id);
        patchState(store, {
          items: (known
            ? items.map((item) => (item.id === cluster.id ? cluster : item))
            : [...items, cluster]
          ).sort(byName),
          total: known ? store.total() : store.total() + 1,
        });
      },
    };
  }),
);
