import { provideHttpClient, withInterceptors } from '@angular/common/http';
import { agentGateInterceptor } from './agent-gate.interceptor';
import { errorInterceptor } from './error.interceptor';
import { retryInterceptor } from './retry.interceptor';

/**
 * The HTTP client every call to the agent goes through: held while the agent starts, resends,
 * then one notification.
 */
export function provideAgentHttp() {
  // Outermost first: the notification sees only the failure left after all resends; the gate is
  // innermost, so that each resend is held too while the agent is starting again.
  return provideHttpClient(
    withInterceptors([errorInterceptor, retryInterceptor, agentGateInterceptor]),
  );
}
