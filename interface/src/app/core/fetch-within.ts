/**
 * A fetch that gives up after `limitMs`. Direct network checks use it so that a server
 * that accepts the connection but never answers cannot hold the interface waiting.
 */
export async function fetchWithin(
  url: string,
  init: RequestInit,
  limitMs: number,
): Promise<Response> {
  const abort = new AbortController();
  const timer = setTimeout(() => abort.abort(), limitMs);
  try {
    return await fetch(url, { ...init, signal: abort.signal });
  } finally {
    clearTimeout(timer);
  }
}

/** How long one health probe or reachability check may take. */
export const CHECK_LIMIT_MS = 3_000;
