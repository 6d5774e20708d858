import { DOCUMENT, Injectable, inject, signal } from '@angular/core';

export type ThemePreference = 'light' | 'dark' | 'system';

const STORAGE_KEY = 'orvek.theme';
const ORDER: readonly ThemePreference[] = ['system', 'dark', 'light'];

/** The colour preference, remembered across runs and applied as the root's data-theme. */
@Injectable({ providedIn: 'root' })
export class ThemeService {
  private readonly root = inject(DOCUMENT).documentElement;
  private readonly current = signal(readStoredPreference());
  readonly preference = this.current.asReadonly();

  constructor() {
    this.apply(this.current());
  }

  set(preference: ThemePreference): void {
    this.current.set(preference);
    try {
      localStorage.setItem(STORAGE_KEY, preference);
    } catch {
      // Storage refused: the choice still holds for this run.
    }
    this.apply(preference);
  }

  /** system → dark → light → system. */
  cycle(): void {
    const next = ORDER[(ORDER.indexOf(this.current()) + 1) % ORDER.length];
    this.set(next);
  }

  apply(preference: ThemePreference): void {
    if (preference === 'system') {
      this.root.removeAttribute('data-theme');
    } else {
      this.root.setAttribute('data-theme', preference);
    }
  }
}

function readStoredPreference(): ThemePreference {
  try {
    const stored = localStorage.getItem(STORAGE_KEY);
    return ORDER.find((preference) => preference === stored) ?? 'system';
  } catch {
    return 'system';
  }
}
