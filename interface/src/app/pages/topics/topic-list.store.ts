import { inject } from '@angular/core';
import { signalStore, withMethods } from '@ngrx/signals';
import { withPagedListing } from '../../core/paged-listing';
import { TopicSummary } from './topic.models';
import { TopicService } from './topic.service';

/** One cluster's topic list; keeps its place while the user visits a topic and comes back. */
export const TopicListStore = signalStore(
  { providedIn: 'root' },
  withPagedListing({ search: '', includeInternal: false }, () => {
    const topics = inject(TopicService);
    return (clusterId, query, page, size, fresh): ReturnType<TopicService['list']> =>
      topics.list(clusterId, query.search, query.includeInternal, page, size, fresh);
  }),
  withMethods((store) => ({
    setSearch(term: string): void {
      store.setQuery({ search: term });
    },
    toggleInternal(): void {
      store.setQuery({ includeInternal: !store.includeInternal() });
    },
    removeLocal(name: string): void {
      store.removeWhere((topic: TopicSummary) => topic.name === name);
    },
  })),
);
