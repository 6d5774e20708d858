import { inject } from '@angular/core';
import { patchState, signalStore, withMethods, withState } from '@ngrx/signals';
import { withPagedListing } from '../../core/paged-listing';
import { GroupState } from './consumer-group.models';
import { ConsumerGroupService } from './consumer-group.service';

/** One cluster's consumer groups; keeps its place while the user visits a group and comes back. */
export const ConsumerGroupListStore = signalStore(
  { providedIn: 'root' },
  withPagedListing({ search: '', states: [] as readonly GroupState[] }, () => {
    const groups = inject(ConsumerGroupService);
    return (clusterId, query, page, size): ReturnType<ConsumerGroupService['list']> =>
      groups.list(clusterId, query.search, query.states, page, size);
  }),
  // A view preference: it stays as the user left it, whichever cluster is shown.
  withState({ autoRefresh: false }),
  withMethods((store) => ({
    setSearch(term: string): void {
      store.setQuery({ search: term });
    },
    /** Empty means every state. */
    setStates(states: readonly GroupState[]): void {
      store.setQuery({ states });
    },
    setAutoRefresh(on: boolean): void {
      patchState(store, { autoRefresh: on });
    },
  })),
);
