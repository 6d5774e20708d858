import { DOCUMENT } from '@angular/common';
import { DestroyRef, Signal, effect, inject } from '@angular/core';

export const AUTO_REFRESH_MS = 5_000;

/**
 * Calls `refresh` every few seconds while `enabled()` holds, skipping the beats while the window is
 * hidden and refreshing at once when it shows again. Call from an injection context; it ends with
 * the view.
 */
export function autoRefresh(enabled: Signal<boolean>, refresh: () => void): void {
  const document = inject(DOCUMENT);
  let timer: ReturnType<typeof setInterval> | undefined;
  const onVisibility = (): void => {
    if (enabled() && document.visibilityState === 'visible') refresh();
  };
  effect((onCleanup) => {
    if (!enabled()) return;
    timer = setInterval(() => {
      if (document.visibilityState === 'visible') refresh();
    }, AUTO_REFRESH_MS);
    onCleanup(() => clearInterval(timer));
  });
  document.addEventListener('visibilitychange', onVisibility);
  inject(DestroyRef).onDestroy(() => {
    clearInterval(timer);
    document.removeEventListener('visibilitychange', onVisibility);
  });
}
