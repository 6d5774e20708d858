import { Injectable, signal } from '@angular/core';

const STORAGE_KEY = 'orvek.backendUrl';
const DEFAULT_ORIGIN = 'http://127.0.0.1:8090';

/** Trims white space and every trailing "/"; nothing else, callers validate. */
export function normalizeOrigin(address: string): string {
  return address.trim().replace(/\/+$/, '');
}

/** Where the local agent lives, remembered across runs. */
@Injectable({ providedIn: 'root' })
export class BackendService {
  private readonly current = signal(readStoredOrigin());
  /** The agent address: scheme, host and port, without a trailing slash. */
  readonly origin = this.current.asReadonly();

  /** Read afresh for every request so a changed address takes effect at once. */
  apiBase(): string {
    return this.origin() + '/api/v1';
  }

  healthUrl(address?: string): string {
    return (address ?? this.origin()) + '/actuator/health';
  }

  /** Stores before publishing: a refused write leaves the address unchanged. */
  set(address: string): void {
    const origin = normalizeOrigin(address);
    localStorage.setItem(STORAGE_KEY, origin);
    this.current.set(origin);
  }
}

function readStoredOrigin(): string {
  try {
    return localStorage.getItem(STORAGE_KEY) ?? DEFAULT_ORIGIN;
  } catch {
    return DEFAULT_ORIGIN;
  }
}
