import { TestBed } from '@angular/core/testing';
import { record } from '../../../../testing/record-fixtures';
import { SearchQuery, StreamListener } from './search.models';
import { SearchService } from './search.service';
import { SearchStore } from './search.store';

const query = (q: string): SearchQuery => ({
  q,
  in: 'ANY',
  mode: 'CONTAINS',
  field: null,
  caseSensitive: false,
  partition: null,
  from: null,
  to: null,
  maxMatches: 500,
});
const progress = {
  scanned: 40,
  total: 100,
  matched: 2,
  elapsedMs: 900,
  partitions: [],
  keyPartition: null,
};

describe('SearchStore', () => {
  let listeners: StreamListener[];
  let stopped: number[];
  let store: InstanceType<typeof SearchStore>;

  beforeEach(() => {
    listeners = [];
    stopped = [];
    vi.stubGlobal('requestAnimationFrame', (callback: FrameRequestCallback) =>
      setTimeout(callback),
    );
    vi.stubGlobal('cancelAnimationFrame', (id: number) => clearTimeout(id));
    TestBed.configureTestingModule({
      providers: [
        SearchStore,
        {
          provide: SearchService,
          useValue: {
            search: (
              _cluster: string,
              _topic: string,
              _query: SearchQuery,
              listener: StreamListener,
            ) => {
              const index = listeners.push(listener) - 1;
              return { stop: () => stopped.push(index) };
            },
          },
        },
      ],
    });
    store = TestBed.inject(SearchStore);
  });

  afterEach(() => vi.unstubAllGlobals());

  it('shows progress and matches while running, then how it ended', async () => {
    store.start('c', 't', query('x'));
    expect(store.running()).toBe(true);
    listeners[0].progress(progress);
    listeners[0].match!(record(1));
    listeners[0].match!(record(2));
    listeners[0].done({
      ...progress,
      reason: 'COMPLETED',
      scanned: 100,
      error: null,
      produced: null,
      failed: null,
    });
    expect(store.running()).toBe(false);
    expect(store.matches().map((r) => r.offset)).toEqual([1, 2]);
    expect(store.done()?.reason).toBe('COMPLETED');
  });

  it('stopping closes the stream and keeps the last figures as a stop', () => {
    store.start('c', 't', query('x'));
    listeners[0].progress(progress);
    store.stop();
    expect(stopped).toEqual([0]);
    expect(store.done()).toMatchObject({ reason: 'CANCELLED', scanned: 40, matched: 2 });
  });

  it('a new search stops the running one and starts empty', () => {
    store.start('c', 't', query('x'));
    listeners[0].match!(record(1));
    store.start('c', 't', query('y'));
    expect(stopped).toEqual([0]);
    expect(store.matches()).toEqual([]);
    expect(store.query()?.q).toBe('y');
    expect(store.running()).toBe(true);
  });

  it('a refused search shows the agent message', () => {
    store.start('c', 't', query('('));
    listeners[0].error('Invalid regular expression: missing closing )');
    expect(store.error()).toBe('Invalid regular expression: missing closing )');
    expect(store.running()).toBe(false);
  });
});
