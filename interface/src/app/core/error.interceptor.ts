import { HttpErrorResponse, HttpInterceptorFn } from '@angular/common/http';
import { inject } from '@angular/core';
import { catchError, throwError } from 'rxjs';
import { agentError } from './agent-message';
import { ToastService } from './toast.service';

/** Turns the failure that is finally left over into one notification, then hands it on. */
export const errorInterceptor: HttpInterceptorFn = (req, next) => {
  const toasts = inject(ToastService);
  return next(req).pipe(
    catchError((error: unknown) => {
      if (error instanceof HttpErrorResponse) {
        const { title, detail } = describeFailure(error);
        toasts.error(title, detail);
      }
      return throwError(() => error);
    }),
  );
};

/** Title and detail of the notification for a failed request, from the agent's error body. */
export function describeFailure(error: HttpErrorResponse): { title: string; detail?: string } {
  if (error.status === 0) {
    return { title: 'Agent unreachable', detail: 'Could not reach the local Orvek agent.' };
  }
  const { message, error: reason } = agentError(error);
  const title = message ?? `Request failed (${error.status})`;
  const detail = reason !== null && reason !== message ? reason : undefined;
  return { title, detail };
}
