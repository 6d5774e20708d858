import { effect, untracked } from '@angular/core';
import { takeUntilDestroyed } from '@angular/core/rxjs-interop';
import { FormControl } from '@angular/forms';
import { debounceTime, filter } from 'rxjs';

/** The part of a paged list store (see withPagedListing) that a search box drives. */
export interface SearchableListing {
  init(clusterId: string): void;
  search(): string;
  setSearch(term: string): void;
}

const SEARCH_SETTLE_MS = 250;

/**
 * A list page's search box tied to its store: the store follows `clusterId`, the box shows the
 * term in force (coming back to the same cluster keeps its search), and a typed term reaches the
 * store once typing settles. Call it in a field initialiser.
 */
export function listSearchBox(
  store: SearchableListing,
  clusterId: () => string,
): FormControl<string> {
  const box = new FormControl('', { nonNullable: true });
  // The box value last handed to the store; a settled value equal to it is dropped.
  let lastTerm = '';
  effect(() => {
    const id = clusterId();
    untracked(() => {
      store.init(id);
      lastTerm = store.search();
      box.setValue(lastTerm, { emitEvent: false });
    });
  });
  box.valueChanges
    .pipe(
      debounceTime(SEARCH_SETTLE_MS),
      filter((value) => value !== lastTerm),
      takeUntilDestroyed(),
    )
    .subscribe((value) => {
      lastTerm = value;
      store.setSearch(value.trim());
    });
  return box;
}
