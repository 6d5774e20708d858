import { HttpErrorResponse } from '@angular/common/http';

/** The `message` of the agent's error body, when the failure carries a non-empty one. */
export function agentMessage(error: unknown): string | null {
  if (!(error instanceof HttpErrorResponse)) {
    return null;
  }
  const body: unknown = error.error;
  const message =
    body !== null && typeof body === 'object' ? (body as Record<string, unknown>)['message'] : null;
  return typeof message === 'string' && message !== '' ? message : null;
}
