import { HttpInterceptorFn } from '@angular/common/http';
import { inject } from '@angular/core';
import { EMPTY, from, switchMap } from 'rxjs';
import { AgentService } from './agent.service';

/**
 * The pages are made behind the starting screen, so their first requests are ready to leave the
 * moment the agent answers. Held until then; dropped when it never does, as the failure card
 * replaces those pages and a request to a dead agent would only end in a stray notification.
 */
export const agentGateInterceptor: HttpInterceptorFn = (req, next) => {
  const agent = inject(AgentService);
  if (agent.ready() || agent.state() !== 'starting') {
    return next(req);
  }
  return from(agent.settled()).pipe(switchMap((ready) => (ready ? next(req) : EMPTY)));
};
