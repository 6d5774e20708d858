import { effect, signal, untracked } from '@angular/core';
import { takeUntilDestroyed } from '@angular/core/rxjs-interop';
import { Observable, Subject, catchError, map, of, switchMap, tap } from 'rxjs';
import { HttpErrorResponse } from '@angular/common/http';
import { agentMessage } from './agent-message';
import { UnaddressableName } from './percent-encode';

/**
 * A value the agent answers for `key()`, read again whenever the key changes and on `reload()`;
 * a new read replaces one still under way. Call it in a field initialiser (it ends with the
 * view). The last value stays while a read runs; a failed read clears it and leaves the agent's
 * message (or `fallback`) in `error`, or `notFound`, when given, where the agent answered 404.
 */
export function latestRead<K, T>(
  key: () => K | null,
  read: (key: K) => Observable<T>,
  fallback: string,
  notFound?: string,
) {
  const value = signal<T | null>(null);
  const error = signal<string | null>(null);
  const loading = signal(false);
  const keys = new Subject<K>();
  keys
    .pipe(
      tap(() => loading.set(true)),
      switchMap((k) =>
        read(k).pipe(
          map((answer) => ({ answer, failure: null })),
          catchError((failure: unknown) =>
            of({ answer: null, failure: describe(failure, fallback, notFound) }),
          ),
        ),
      ),
      takeUntilDestroyed(),
    )
    .subscribe(({ answer, failure }) => {
      value.set(answer);
      error.set(failure);
      loading.set(false);
    });
  const load = () => {
    const k = untracked(key);
    if (k !== null) keys.next(k);
  };
  effect(() => {
    key();
    load();
  });
  return {
    value: value.asReadonly(),
    error: error.asReadonly(),
    loading: loading.asReadonly(),
    reload: load,
    /** Sets the value directly, e.g. with the answer of a change. */
    set: (answer: T) => value.set(answer),
  };
}

function describe(failure: unknown, fallback: string, notFound?: string): string {
  // Refused before any request: the name itself cannot travel in a path.
  if (failure instanceof UnaddressableName) return failure.message;
  const missing = failure instanceof HttpErrorResponse && failure.status === 404;
  return (missing ? notFound : undefined) ?? agentMessage(failure) ?? fallback;
}
