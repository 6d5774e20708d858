import { inject } from '@angular/core';
import { patchState, signalStore, withMethods, withState } from '@ngrx/signals';
import { MessageRecord } from '../message.models';
import { stoppedAt } from './search-outcome';
import { SearchDone, SearchProgress, SearchQuery, StreamHandle } from './search.models';
import { SearchService } from './search.service';

interface SearchState {
  /** The query of the search shown, running or ended; null before the first. */
  query: SearchQuery | null;
  running: boolean;
  progress: SearchProgress | null;
  done: SearchDone | null;
  /** The search could not start (the agent's message) or broke off. */
  error: string | null;
  /** In the order they were found. */
  matches: MessageRecord[];
}

const initialState: SearchState = {
  query: null,
  running: false,
  progress: null,
  done: null,
  error: null,
  matches: [],
};

/** One page's search: at most one runs; starting another or leaving the page stops it. */
export const SearchStore = signalStore(
  withState(initialState),
  withMethods((store, searches = inject(SearchService)) => {
    let handle: StreamHandle | null = null;
    // Matches found between two frames are added to the list together.
    let pending: MessageRecord[] = [];
    let frame: number | null = null;

    const flush = (): void => {
      if (frame !== null) cancelAnimationFrame(frame);
      frame = null;
      if (pending.length > 0) {
        const found = pending;
        pending = [];
        patchState(store, { matches: [...store.matches(), ...found] });
      }
    };
    const end = (patch: Partial<SearchState>): void => {
      flush();
      handle = null;
      patchState(store, { running: false, ...patch });
    };

    const stop = (): void => {
      if (handle === null) return;
      handle.stop();
      end({ done: stoppedAt(store.progress()) });
    };

    return {
      start(clusterId: string, topic: string, query: SearchQuery): void {
        stop();
        pending = [];
        patchState(store, { ...initialState, query, running: true });
        handle = searches.search(clusterId, topic, query, {
          progress: (progress) => patchState(store, { progress }),
          match: (record) => {
            pending.push(record);
            frame ??= requestAnimationFrame(flush);
          },
          done: (done) => end({ done }),
          error: (error) => end({ error }),
        });
      },
      stop,
      /** Forgets the shown search, stopping it first. */
      clear(): void {
        stop();
        patchState(store, initialState);
      },
    };
  }),
);
