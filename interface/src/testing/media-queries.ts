import { vi } from 'vitest';

/**
 * jsdom has no media queries, and the code view asks for some; the system colour scheme is
 * dark while `systemDark()` says so.
 */
export function stubMediaQueries(systemDark: () => boolean = () => false): void {
  vi.stubGlobal('matchMedia', (query: string) => ({
    matches: query === '(prefers-color-scheme: dark)' && systemDark(),
    addListener: () => undefined,
    removeListener: () => undefined,
  }));
}
