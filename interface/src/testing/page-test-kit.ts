import { Provider, Type } from '@angular/core';
import { TestBed } from '@angular/core/testing';
import { provideRouter } from '@angular/router';
import { setUpAgentTest, TEST_API } from './test-agent';

/** Shows a page or card with its inputs, the real clients over a test backend and a router. */
export function showWith<T>(
  component: Type<T>,
  inputs: Record<string, unknown>,
  providers: Provider[] = [],
) {
  const http = setUpAgentTest([provideRouter([]), ...providers]);
  const fixture = TestBed.createComponent(component);
  for (const [name, value] of Object.entries(inputs)) fixture.componentRef.setInput(name, value);
  fixture.detectChanges();
  const element: HTMLElement = fixture.nativeElement;
  /** Answers the one open request to `path` (under the API) and renders. */
  const answer = (path: string, body: object) => {
    const req = http.expectOne((r) => r.url === `${TEST_API}${path}`);
    req.flush(body);
    fixture.detectChanges();
    return req;
  };
  const fail = (path: string, message: string) => {
    http
      .expectOne((r) => r.url === `${TEST_API}${path}`)
      .flush({ message, error: 'Bad Gateway' }, { status: 502, statusText: 'Bad Gateway' });
    fixture.detectChanges();
  };
  const text = () => element.textContent!.replace(/\s+/g, ' ');
  return { fixture, element, http, answer, fail, text };
}
