import { HttpTestingController } from '@angular/common/http/testing';
import { TestBed } from '@angular/core/testing';
import { BackendService } from '../../core/backend.service';
import { BrowseQuery, MessageRecord, ProduceRequest } from './message.models';
import { LIVE_TAIL_DISCONNECTED, MessageService, browseParams } from './message.service';
import { FakeEventSource } from '../../../testing/fake-event-source';
import { setUpAgentTest, TEST_API } from '../../../testing/test-agent';

const BASE = `${TEST_API}/clusters/c1/topics`;

function query(overrides: Partial<BrowseQuery>): BrowseQuery {
  return {
    position: 'LATEST',
    partition: null,
    offset: null,
    timestamp: null,
    limit: 100,
    ...overrides,
  };
}

describe('browseParams', () => {
  it.each<[string, Partial<BrowseQuery>, string]>([
    ['all partitions at the latest end', {}, 'position=LATEST&limit=100'],
    ['partition 0 is sent', { partition: 0 }, 'position=LATEST&limit=100&partition=0'],
    [
      'LATEST leaves out a stale offset and timestamp',
      { partition: 1, offset: 42, timestamp: 1714559400000 },
      'position=LATEST&limit=100&partition=1',
    ],
    ['EARLIEST with a limit', { position: 'EARLIEST', limit: 500 }, 'position=EARLIEST&limit=500'],
    ['OFFSET without an offset', { position: 'OFFSET' }, 'position=OFFSET&limit=100'],
    [
      'OFFSET in its fixed order',
      { position: 'OFFSET', partition: 2, offset: 0, timestamp: 5 },
      'position=OFFSET&limit=100&partition=2&offset=0',
    ],
    [
      'TIMESTAMP sends the time only',
      { position: 'TIMESTAMP', offset: 7, timestamp: 1714559400000 },
      'position=TIMESTAMP&limit=100&timestamp=1714559400000',
    ],
    ['TIMESTAMP without a time', { position: 'TIMESTAMP' }, 'position=TIMESTAMP&limit=100'],
  ])('%s', (_, overrides, expected) => {
    expect(browseParams(query(overrides)).toString()).toBe(expected);
  });
});

describe('MessageService', () => {
  let service: MessageService;
  let http: HttpTestingController;

  beforeEach(() => {
    http = setUpAgentTest();
    service = TestBed.inject(MessageService);
    FakeEventSource.opened = [];
    vi.stubGlobal('EventSource', FakeEventSource);
  });

  afterEach(() => {
    http.verify();
    vi.unstubAllGlobals();
    localStorage.clear();
  });

  it.each([
    ['orders/eu', `${BASE}/orders%2Feu/messages`],
    ['a b', `${BASE}/a%20b/messages`],
    ['Orders_v2.events-eu', `${BASE}/Orders_v2.events-eu/messages`],
  ])('addresses topic %j as one path segment', (topic, url) => {
    expect(service.messagesUrl('c1', topic)).toBe(url);
  });

  it('reads the agent address afresh for every URL', () => {
    vi.spyOn(TestBed.inject(BackendService), 'apiBase').mockReturnValue('http://other/api/v1');
    expect(service.messagesUrl('c1', 't')).toBe(
      'http://other/api/v1/clusters/c1/topics/t/messages',
    );
  });

  it('browses with a GET carrying the query and hands the answer on', () => {
    const answer = vi.fn();
    service
      .browse('c1', 'orders', query({ position: 'OFFSET', partition: 2, offset: 0 }))
      .subscribe(answer);
    const request = http.expectOne(
      `${BASE}/orders/messages?position=OFFSET&limit=100&partition=2&offset=0`,
    );
    expect(request.request.method).toBe('GET');
    expect(request.request.body).toBeNull();
    request.flush({ records: [], truncated: true });
    expect(answer).toHaveBeenCalledWith({ records: [], truncated: true });
  });

  it('produces with a POST whose JSON body keeps every null member', () => {
    const body: ProduceRequest = {
      key: null,
      keyEncoding: 'NULL',
      value: null,
      valueEncoding: 'NULL',
      partition: null,
      headers: [],
      keySchema: null,
      valueSchema: null,
    };
    service.produce('c1', 'orders', body).subscribe();
    const request = http.expectOne(`${BASE}/orders/messages`);
    expect(request.request.method).toBe('POST');
    expect(request.request.serializeBody()).toBe(
      '{"key":null,"keyEncoding":"NULL","value":null,"valueEncoding":"NULL","partition":null,"headers":[],' +
        '"keySchema":null,"valueSchema":null}',
    );
    request.flush({ partition: 0, offset: 42 });
  });

  describe('liveTail', () => {
    const record: MessageRecord = {
      partition: 0,
      offset: 1,
      timestamp: 0,
      key: null,
      keyEncoding: 'NULL',
      value: 'v',
      valueEncoding: 'STRING',
      headers: [],
      serializedValueSize: 1,
    };

    function open(partition: number | null) {
      const onMessage = vi.fn();
      const onError = vi.fn();
      const handle = service.liveTail('c1', 'orders/eu', partition, onMessage, onError);
      return { onMessage, onError, handle, stream: FakeEventSource.opened.at(-1)! };
    }

    it.each([
      [null, `${BASE}/orders%2Feu/messages/stream`],
      [0, `${BASE}/orders%2Feu/messages/stream?partition=0`],
      [3, `${BASE}/orders%2Feu/messages/stream?partition=3`],
    ])('opens partition %s at %s without credentials', (partition, url) => {
      const { stream } = open(partition);
      expect(stream.url).toBe(url);
      expect(stream.withCredentials).toBe(false);
    });

    it('skips an event that is not JSON and delivers the next one', () => {
      const { stream, onMessage, onError } = open(null);
      stream.emit('{not json');
      stream.emit(JSON.stringify(record));
      expect(onMessage.mock.calls).toEqual([[record]]);
      expect(onError).not.toHaveBeenCalled();
    });

    it('stays quiet while the browser reconnects and reports a closed stream once', () => {
      const { stream, onError } = open(null);
      stream.fail(FakeEventSource.CONNECTING);
      expect(onError).not.toHaveBeenCalled();
      stream.fail(FakeEventSource.CLOSED);
      expect(onError.mock.calls).toEqual([[LIVE_TAIL_DISCONNECTED]]);
    });

    it('stop closes the stream and silences both callbacks', () => {
      const { stream, handle, onMessage, onError } = open(1);
      handle.stop();
      expect(stream.closed).toBe(true);
      stream.emit(JSON.stringify(record));
      stream.fail(FakeEventSource.CLOSED);
      expect(onMessage).not.toHaveBeenCalled();
      expect(onError).not.toHaveBeenCalled();
    });
  });
});
