import { provideHttpClient } from '@angular/common/http';
import { HttpTestingController, provideHttpClientTesting } from '@angular/common/http/testing';
import { EnvironmentProviders, Provider } from '@angular/core';
import { TestBed } from '@angular/core/testing';
import { provideAgentHttp } from '../app/core/agent-http';
import { AgentService } from '../app/core/agent.service';
import { BackendService } from '../app/core/backend.service';

/** Where the agent answers in unit tests. */
export const TEST_API = 'http://agent.test/api/v1';

/**
 * Configures the test module with the real HTTP client over Angular's test backend, the agent
 * at {@link TEST_API}, and then `providers`; answers the test backend. `pipeline` adds the
 * app's resends and notifications, for tests of what the user is told, with an agent that has
 * answered.
 */
export function setUpAgentTest(
  providers: (Provider | EnvironmentProviders)[] = [],
  { pipeline = false } = {},
): HttpTestingController {
  TestBed.configureTestingModule({
    providers: [
      pipeline ? provideAgentHttp() : provideHttpClient(),
      provideHttpClientTesting(),
      { provide: BackendService, useValue: { apiBase: () => TEST_API } },
      { provide: AgentService, useValue: { ready: () => true } },
      ...providers,
    ],
  });
  return TestBed.inject(HttpTestingController);
}
