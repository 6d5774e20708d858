import { HttpErrorResponse } from '@angular/common/http';

/** The `message` of the agent's error body, when the failure carries one. */
export function agentMessage(error: unknown): string | null {
  if (!(error instanceof HttpErrorResponse)) return null;
  const body: unknown = error.error;
  if (body === null || typeof body !== 'object') return null;
  const message = (body as Record<string, unknown>)['message'];
  return typeof message === 'string' && message !== '' ? message : null;
}
