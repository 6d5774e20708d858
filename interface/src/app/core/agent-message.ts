import { HttpErrorResponse } from '@angular/common/http';

/** The agent's error body, `{message, error}`; a member it left out or left empty is null. */
export interface AgentError {
  message: string | null;
  error: string | null;
}

/** Reads the agent's error body off a failed request; anything else reads as two nulls. */
export function agentError(failure: unknown): AgentError {
  const body: unknown = failure instanceof HttpErrorResponse ? failure.error : null;
  const fields = body !== null && typeof body === 'object' ? (body as Record<string, unknown>) : {};
  return { message: text(fields['message']), error: text(fields['error']) };
}

/** The `message` of the agent's error body, when the failure carries a non-empty one. */
export function agentMessage(failure: unknown): string | null {
  return agentError(failure).message;
}

function text(value: unknown): string | null {
  return typeof value === 'string' && value !== '' ? value : null;
}
