import { HttpTestingController } from '@angular/common/http/testing';
import { Provider, Type } from '@angular/core';
import { TestBed } from '@angular/core/testing';
import { provideRouter } from '@angular/router';
import { TEST_API, agentTestProviders } from '../topics/dialog-test-kit';
import { BrokerSummary, ClusterHealth } from './broker.models';

export const aBroker = (id: number, fields: Partial<BrokerSummary> = {}): BrokerSummary => ({
  id,
  host: '127.0.0.1',
  port: 9191 + id,
  rack: null,
  controller: false,
  online: true,
  leaderCount: 4,
  replicaCount: 12,
  outOfSyncReplicaCount: 0,
  logDirs: [{ path: `/data/node-${id}`, sizeBytes: 1024, error: null }],
  totalBytes: 1024,
  ...fields,
});

export const aHealth = (fields: Partial<ClusterHealth> = {}): ClusterHealth => ({
  onlineBrokers: 3,
  expectedBrokers: 3,
  controllerId: 1,
  quorum: {
    leaderId: 1,
    leaderEpoch: 7,
    highWatermark: 900,
    voters: [
      { id: 1, logEndOffset: 900, lag: 0, lastCaughtUpTimestamp: 1 },
      { id: 2, logEndOffset: 880, lag: 20, lastCaughtUpTimestamp: 1 },
    ],
  },
  partitions: 1200,
  underReplicated: 0,
  underMinIsr: 0,
  offline: 0,
  notPreferredLeader: 0,
  checkedAt: 0,
  ...fields,
});

/** Shows a page or card with its inputs, the real broker client over a test backend and a router. */
export function showWith<T>(
  component: Type<T>,
  inputs: Record<string, unknown>,
  providers: Provider[] = [],
) {
  TestBed.configureTestingModule({
    providers: [...providers, ...agentTestProviders(), provideRouter([])],
  });
  const fixture = TestBed.createComponent(component);
  for (const [name, value] of Object.entries(inputs)) fixture.componentRef.setInput(name, value);
  fixture.detectChanges();
  const element: HTMLElement = fixture.nativeElement;
  const http = TestBed.inject(HttpTestingController);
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
