import { provideHttpClient, withInterceptors } from '@angular/common/http';
import { errorInterceptor } from './error.interceptor';
import { retryInterceptor } from './retry.interceptor';

/** The HTTP client every call to the agent goes through: resends, then one notification. */
export function provideAgentHttp() {
  // Outermost first: the notification sees only the failure left after all resends.
  return provideHttpClient(withInterceptors([errorInterceptor, retryInterceptor]));
}
