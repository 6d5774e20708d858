import { HttpTestingController, TestRequest } from '@angular/common/http/testing';
import { TestBed } from '@angular/core/testing';
import { setUpAgentTest, TEST_API } from '../../../testing/test-agent';
import { GroupSummary } from './consumer-group.models';
import { ConsumerGroupListStore } from './consumer-group-list.store';

const group = (groupId: string): GroupSummary => ({
  groupId,
  type: 'CLASSIC',
  state: 'STABLE',
  memberCount: 1,
  topicCount: 1,
  totalLag: 0,
  coordinator: 1,
});

describe('ConsumerGroupListStore', () => {
  let store: InstanceType<typeof ConsumerGroupListStore>;
  let http: HttpTestingController;

  beforeEach(() => {
    http = setUpAgentTest();
    store = TestBed.inject(ConsumerGroupListStore);
  });

  afterEach(() => http.verify());

  function listing(): { req: TestRequest; query: Record<string, string> } {
    const req = http.expectOne((r) => r.url.endsWith('/consumer-groups'));
    const query = Object.fromEntries(
      req.request.params.keys().map((k) => [k, req.request.params.get(k)!]),
    );
    return { req, query };
  }

  it('filters by states from the first page, keeps search and filter for the same cluster only, and the refresh choice for all', () => {
    store.init('c-1');
    listing().req.flush({ content: [group('a')], totalElements: 300 });
    store.setPage(3);
    listing().req.flush({ content: [group('b')], totalElements: 300 });
    store.setSearch('pay');
    listing().req.flush({ content: [], totalElements: 0 });
    store.setStates(['EMPTY', 'DEAD']);
    const filtered = listing();
    expect(filtered.query).toEqual({ page: '0', size: '50', search: 'pay', state: 'EMPTY,DEAD' });
    filtered.req.flush({ content: [], totalElements: 0 });
    store.setAutoRefresh(true);

    store.init('c-1');
    expect(listing().query).toEqual({ page: '0', size: '50', search: 'pay', state: 'EMPTY,DEAD' });
    expect(store.autoRefresh()).toBe(true);

    store.init('c-2');
    expect(listing().query).toEqual({ page: '0', size: '50' });
    expect(store.autoRefresh()).toBe(true);
  });

  it('drops a superseded answer and keeps rows on screen while reloading', () => {
    store.init('c-1');
    listing().req.flush({ content: [group('first')], totalElements: 1 });
    store.reload();
    const stale = listing().req;
    store.reload();
    expect(stale.cancelled).toBe(true);
    expect(store.items().map((g) => g.groupId)).toEqual(['first']);
    expect(store.loading()).toBe(true);
    listing().req.flush({ content: [group('second')], totalElements: 1 });
    expect(store.items().map((g) => g.groupId)).toEqual(['second']);
    expect(store.loading()).toBe(false);
  });
});
