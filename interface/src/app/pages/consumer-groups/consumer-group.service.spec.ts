import { HttpTestingController } from '@angular/common/http/testing';
import { TestBed } from '@angular/core/testing';
import { setUpAgentTest, TEST_API } from '../../../testing/test-agent';
import { GroupState, ResetRequest } from './consumer-group.models';
import { ConsumerGroupService } from './consumer-group.service';

const GROUPS = `${TEST_API}/clusters/c-1/consumer-groups`;

describe('ConsumerGroupService', () => {
  let service: ConsumerGroupService;
  let http: HttpTestingController;

  beforeEach(() => {
    http = setUpAgentTest();
    service = TestBed.inject(ConsumerGroupService);
  });

  afterEach(() => http.verify());

  it.each<[string, string, GroupState[], number, string]>([
    ['no search, every state', '', [], 0, 'page=0&size=50'],
    ['a term needing encoding', 'a b&c', [], 1, 'page=1&size=50&search=a%20b%26c'],
    [
      'several states',
      '',
      ['PREPARING_REBALANCE', 'RECONCILING'],
      0,
      'page=0&size=50&state=PREPARING_REBALANCE,RECONCILING',
    ],
  ])('lists with %s', (_case, search, states, page, query) => {
    service.list('c-1', search, states, page, 50).subscribe();
    const req = http.expectOne(() => true);
    expect(req.request.urlWithParams).toBe(`${GROUPS}?${query}`);
    req.flush({ content: [], totalElements: 0 });
  });

  it.each([
    ['orders-app', 'orders-app'],
    ['team/orders', 'team%2Forders'],
    ['100% sure', '100%25%20sure'],
    ['plus+sign', 'plus%2Bsign'],
    ['ünï', '%C3%BCn%C3%AF'],
  ])('keeps the group id %s in one path segment on every call', (groupId, encoded) => {
    const request = { to: 'EARLIEST', dryRun: true } as ResetRequest;
    service.get('c-1', groupId).subscribe();
    service.delete('c-1', groupId).subscribe();
    service.reset('c-1', groupId, request).subscribe();
    service.deleteOffsets('c-1', groupId, 'a/b').subscribe();
    http.expectOne({ method: 'GET', url: `${GROUPS}/${encoded}` }).flush({});
    http.expectOne({ method: 'DELETE', url: `${GROUPS}/${encoded}` }).flush(null);
    const reset = http.expectOne({ method: 'POST', url: `${GROUPS}/${encoded}/offsets/reset` });
    expect(reset.request.body).toBe(request);
    reset.flush({});
    http.expectOne({ method: 'DELETE', url: `${GROUPS}/${encoded}/offsets/a%2Fb` }).flush(null);
  });

  it.each(['.', '..'])(
    'sends nothing for the group id %s, which browsers would resolve to another endpoint',
    (groupId) => {
      const failures: unknown[] = [];
      const fail = { error: (e: unknown) => failures.push(e) };
      service.get('c-1', groupId).subscribe(fail);
      service.delete('c-1', groupId).subscribe(fail);
      service
        .reset('c-1', groupId, { to: 'EARLIEST', dryRun: true } as ResetRequest)
        .subscribe(fail);
      service.deleteOffsets('c-1', groupId, 't').subscribe(fail);
      http.expectNone(() => true);
      expect(failures).toHaveLength(4);
      failures.forEach((e) => expect((e as Error).message).toContain(`"${groupId}"`));
    },
  );

  it('sends a group id of three dots as it is', () => {
    service.get('c-1', '...').subscribe();
    http.expectOne({ method: 'GET', url: `${GROUPS}/...` }).flush({});
  });

  it("asks for a topic's groups a page at a time", () => {
    service.topicConsumers('c-1', 'my topic', 2, 50).subscribe();
    const req = http.expectOne(() => true);
    expect(req.request.urlWithParams).toBe(
      `${TEST_API}/clusters/c-1/topics/my%20topic/consumer-groups?page=2&size=50`,
    );
    req.flush({ content: [], totalElements: 0 });
  });
});
