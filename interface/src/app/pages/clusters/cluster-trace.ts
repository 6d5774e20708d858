import { HttpErrorResponse } from '@angular/common/http';
import { Observable, tap } from 'rxjs';
import { agentMessage } from '../../core/agent-message';

const PREFIX = '[orvek/cluster] ';
const PREVIEW_LIMIT = 300;

/**
 * Writes a console trace around one request: the label when it starts, then "ok" with the time and
 * a preview of the answer, or "failed" with the reason. It only watches; the caller gets the
 * answer or failure unchanged.
 */
export function logged<T>(label: string, request: Observable<T>): Observable<T> {
  const started = Date.now();
  console.info(PREFIX + label);
  return request.pipe(
    tap({
      next: (answer) =>
        console.info(`${PREFIX}${label} ok ${Date.now() - started}ms → ${preview(answer)}`),
      error: (error: unknown) =>
        console.warn(`${PREFIX}${label} failed ${Date.now() - started}ms: ${failureReason(error)}`),
    }),
  );
}

/** The answer as text, cut after 300 characters so one large answer cannot flood the console. */
export function preview(answer: unknown): string {
  const text = typeof answer === 'string' ? answer : serialised(answer);
  return text.length <= PREVIEW_LIMIT
    ? text
    : `${text.slice(0, PREVIEW_LIMIT)}… (${text.length} chars)`;
}

/** The agent's own message when its error body has one, else what the failure says of itself. */
export function failureReason(error: unknown): string {
  if (error instanceof HttpErrorResponse) {
    return agentMessage(error) ?? error.message;
  }
  if (error instanceof Error) {
    return error.message;
  }
  return String(error);
}

function serialised(value: unknown): string {
  try {
    const json = JSON.stringify(value);
    if (json) {
      return json;
    }
  } catch {
    // cycles or BigInt: fall back to the plain text form below
  }
  return String(value);
}
