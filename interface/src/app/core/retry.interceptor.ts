import { HttpErrorResponse, HttpInterceptorFn } from '@angular/common/http';
import { retry, throwError, timer } from 'rxjs';

const MAX_RESENDS = 8;

/** Resends a GET that got no response at all, waiting a little longer each time. */
export const retryInterceptor: HttpInterceptorFn = (req, next) =>
  next(req).pipe(
    retry({
      count: MAX_RESENDS,
      delay: (error: unknown, resend: number) =>
        req.method === 'GET' && error instanceof HttpErrorResponse && error.status === 0
          ? timer(Math.min(300 * resend, 1_500))
          : throwError(() => error),
    }),
  );
