import { HttpTestingController, TestRequest } from '@angular/common/http/testing';
import { TestBed } from '@angular/core/testing';
import { TopicSummary } from './topic.models';
import { TopicListStore } from './topic-list.store';
import { setUpAgentTest, TEST_API } from '../../../testing/test-agent';

const topic = (name: string): TopicSummary => ({
  name,
  internal: false,
  partitionCount: 1,
  replicationFactor: 1,
  underReplicatedPartitions: 0,
  offlinePartitions: 0,
});

describe('TopicListStore', () => {
  let store: InstanceType<typeof TopicListStore>;
  let http: HttpTestingController;

  beforeEach(() => {
    http = setUpAgentTest();
    store = TestBed.inject(TopicListStore);
  });

  afterEach(() => http.verify());

  /** The one listing request now open, with its query as a plain object. */
  function listing(): { req: TestRequest; query: Record<string, string> } {
    const req = http.expectOne((r) => r.url.endsWith('/topics'));
    const query = Object.fromEntries(
      req.request.params.keys().map((k) => [k, req.request.params.get(k)!]),
    );
    return { req, query };
  }

  function answer(names: string[], total = names.length): void {
    listing().req.flush({ content: names.map(topic), totalElements: total });
  }

  it('loads the first page of a new cluster with no search and internal topics hidden', () => {
    store.init('c-1');
    const { req, query } = listing();
    expect(req.request.url).toBe(`${TEST_API}/clusters/c-1/topics`);
    expect(query).toEqual({ page: '0', size: '50', includeInternal: 'false' });
    expect(store.loading()).toBe(true);
    req.flush({ content: [topic('a')], totalElements: 120 });
    expect(store.items().map((t) => t.name)).toEqual(['a']);
    expect(store.total()).toBe(120);
    expect(store.loaded()).toBe(true);
    expect(store.loading()).toBe(false);
  });

  it('keeps page, search and internal choice for the same cluster and starts over for another', () => {
    store.init('c-1');
    answer(['a']);
    store.setSearch('ord');
    answer(['orders']);
    store.toggleInternal();
    answer(['orders']);
    store.setPage(2);
    answer(['orders']);

    store.init('c-1');
    expect(listing().query).toEqual({
      page: '2',
      size: '50',
      includeInternal: 'true',
      search: 'ord',
    });
    expect(store.items().map((t) => t.name)).toEqual(['orders']);

    store.init('c-2');
    const { req, query } = listing();
    expect(req.request.url).toBe(`${TEST_API}/clusters/c-2/topics`);
    expect(query).toEqual({ page: '0', size: '50', includeInternal: 'false' });
    expect(store.items()).toEqual([]);
    expect(store.loaded()).toBe(false);
  });

  it.each([
    [
      'a search term',
      (s: InstanceType<typeof TopicListStore>) => s.setSearch('pay'),
      { search: 'pay', includeInternal: 'false' },
    ],
    [
      'the internal toggle',
      (s: InstanceType<typeof TopicListStore>) => s.toggleInternal(),
      { includeInternal: 'true' },
    ],
  ])('returns to page 0 with one listing on %s', (_case, change, expected) => {
    store.init('c-1');
    answer(['a']);
    store.setPage(1);
    answer(['b']);
    change(store);
    expect(listing().query).toEqual({ page: '0', size: '50', ...expected });
  });

  it('never asks for a page below 0', () => {
    store.init('c-1');
    answer(['a']);
    store.setPage(-1);
    expect(listing().query['page']).toBe('0');
  });

  it('keeps the rows on screen while reloading and after a failed listing', () => {
    store.init('c-1');
    answer(['a', 'b']);
    store.reload();
    expect(store.loading()).toBe(true);
    expect(store.items().map((t) => t.name)).toEqual(['a', 'b']);
    listing().req.flush({ message: 'boom' }, { status: 500, statusText: 'Server Error' });
    expect(store.loading()).toBe(false);
    expect(store.loaded()).toBe(true);
    expect(store.items().map((t) => t.name)).toEqual(['a', 'b']);
  });

  it('asks the agent to list afresh only on Refresh, on the same page and search', () => {
    store.init('c-1');
    answer(['a']);
    store.setSearch('ord');
    answer(['orders']);
    store.refresh();
    const refreshed = listing();
    expect(refreshed.query).toEqual({
      page: '0',
      size: '50',
      includeInternal: 'false',
      search: 'ord',
      fresh: 'true',
    });
    refreshed.req.flush({ content: [topic('orders')], totalElements: 1 });
    store.reload();
    const again = listing();
    expect(again.query['fresh']).toBeUndefined();
    again.req.flush({ content: [topic('orders')], totalElements: 1 });
  });

  it('drops a deleted row and lowers the total without a listing, never below 0', () => {
    store.init('c-1');
    answer(['a', 'b'], 2);
    store.removeLocal('a');
    expect(store.items().map((t) => t.name)).toEqual(['b']);
    expect(store.total()).toBe(1);
    store.removeLocal('b');
    store.removeLocal('b');
    expect(store.total()).toBe(0);
    http.expectNone((r) => r.url.endsWith('/topics'));
  });

  it('lets only the newest listing fill the list', () => {
    store.init('c-1');
    answer(['a']);
    store.setSearch('x');
    const [older] = http.match((r) => r.url.endsWith('/topics'));
    store.setSearch('xy');
    expect(older.cancelled).toBe(true);
    listing().req.flush({ content: [topic('xyz')], totalElements: 1 });
    expect(store.items().map((t) => t.name)).toEqual(['xyz']);
  });

  it('sends nothing before it knows its cluster', () => {
    store.reload();
    http.expectNone(() => true);
  });
});
