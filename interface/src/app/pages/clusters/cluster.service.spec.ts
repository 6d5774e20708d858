import { HttpTestingController } from '@angular/common/http/testing';
import { TestBed } from '@angular/core/testing';
import { preview } from './cluster-trace';
import { ClusterService } from './cluster.service';
import { aClusterRequest } from '../../../testing/cluster-fixtures';
import { setUpAgentTest, TEST_API } from '../../../testing/test-agent';

const CLUSTERS = `${TEST_API}/clusters`;

const request = aClusterRequest();

describe('ClusterService', () => {
  let service: ClusterService;
  let backend: HttpTestingController;
  let info: ReturnType<typeof vi.spyOn>;
  let warn: ReturnType<typeof vi.spyOn>;

  beforeEach(() => {
    localStorage.clear();
    backend = setUpAgentTest([], { pipeline: true });
    service = TestBed.inject(ClusterService);
    info = vi.spyOn(console, 'info').mockImplementation(() => undefined);
    warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
  });

  afterEach(() => {
    backend.verify();
    vi.restoreAllMocks();
  });

  it.each([
    { search: '', query: 'page=0&size=100' },
    { search: 'abc', query: 'page=0&size=100&search=abc' },
    { search: 'a b&c', query: 'page=0&size=100&search=a%20b%26c' },
  ])('lists with "$search" as ?$query', ({ search, query }) => {
    service.list(search, 0, 100).subscribe();
    const sent = backend.expectOne((req) => req.url === CLUSTERS);
    expect(sent.request.method).toBe('GET');
    expect(sent.request.urlWithParams).toBe(`${CLUSTERS}?${query}`);
    sent.flush({ content: [], totalElements: 0 });
  });

  it('writes the cluster id into paths unchanged and sends {} to test a saved cluster', () => {
    service.get('c-1').subscribe();
    service.overview('c-1').subscribe();
    service.testExisting('c-1').subscribe();
    backend.expectOne({ method: 'GET', url: `${CLUSTERS}/c-1` }).flush({});
    backend.expectOne({ method: 'GET', url: `${CLUSTERS}/c-1/overview` }).flush({});
    const test = backend.expectOne({ method: 'POST', url: `${CLUSTERS}/c-1/test-connection` });
    expect(test.request.body).toEqual({});
    expect(test.request.serializeBody()).toBe('{}');
    test.flush({ success: true });
  });

  it('traces adding a cluster and hands the answer on unchanged', () => {
    const received = vi.fn();
    service.create(request).subscribe(received);
    const label = '[orvek/cluster] add cluster "Prod" (b1:9092, PLAINTEXT)';
    expect(info.mock.calls).toEqual([[label]]);

    const created = { id: 'c-1', name: 'Prod' };
    backend.expectOne({ method: 'POST', url: CLUSTERS }).flush(created);
    expect(received).toHaveBeenCalledWith(created);
    expect(info.mock.calls[1][0]).toMatch(
      /^\[orvek\/cluster\] add cluster "Prod" \(b1:9092, PLAINTEXT\) ok \d+ms → \{"id":"c-1","name":"Prod"\}$/,
    );
  });

  it('writes no trace for update and delete', () => {
    service.update('c-1', request).subscribe();
    service.delete('c-1').subscribe();
    backend.expectOne({ method: 'PUT', url: `${CLUSTERS}/c-1` }).flush({});
    backend.expectOne({ method: 'DELETE', url: `${CLUSTERS}/c-1` }).flush(null);
    expect(info).not.toHaveBeenCalled();
    expect(warn).not.toHaveBeenCalled();
  });

  it('traces a failed test as an answer with "ok", not as a failure', () => {
    const received = vi.fn();
    service.testTransient(request).subscribe(received);
    const answer = { success: false, message: 'Timed out', durationMs: 10_000 };
    backend.expectOne(`${CLUSTERS}/test-connection`).flush(answer);
    expect(received).toHaveBeenCalledWith(answer);
    expect(info.mock.calls.map((call: unknown[]) => call[0])).toEqual([
      '[orvek/cluster] test connection (pre-save) b1:9092 (PLAINTEXT)',
      expect.stringMatching(
        /^\[orvek\/cluster\] test connection \(pre-save\) b1:9092 \(PLAINTEXT\) ok \d+ms → \{"success":false,/,
      ),
    ]);
    expect(warn).not.toHaveBeenCalled();
  });

  it.each([
    {
      case: 'a body with a message',
      body: { message: 'Cluster not found', error: 'Not Found' },
      reason: 'Cluster not found',
    },
    {
      case: 'a body with an empty message',
      body: { message: '', error: 'Not Found' },
      reason: `Http failure response for ${CLUSTERS}/c-9/test-connection: 404 Not Found`,
    },
    {
      case: 'a body without message',
      body: { error: 'Not Found' },
      reason: `Http failure response for ${CLUSTERS}/c-9/test-connection: 404 Not Found`,
    },
    {
      case: 'no body',
      body: null,
      reason: `Http failure response for ${CLUSTERS}/c-9/test-connection: 404 Not Found`,
    },
  ])('traces a failure with $case as a warning and passes the failure on', ({ body, reason }) => {
    const failed = vi.fn();
    service.testExisting('c-9').subscribe({ error: failed });
    backend
      .expectOne(`${CLUSTERS}/c-9/test-connection`)
      .flush(body, { status: 404, statusText: 'Not Found' });
    expect(failed).toHaveBeenCalledWith(expect.objectContaining({ status: 404 }));
    expect(warn.mock.calls).toEqual([
      [expect.stringMatching(/^\[orvek\/cluster\] test connection cluster=c-9 failed \d+ms: /)],
    ]);
    expect(warn.mock.calls[0][0]).toMatch(new RegExp(`failed \\d+ms: ${escape(reason)}$`));
  });
});

describe('trace preview', () => {
  /** An answer whose compact JSON is exactly `length` characters: {"v":"xx…"}. */
  const answerOfJsonLength = (length: number) => ({ v: 'x'.repeat(length - 8) });

  it.each([
    {
      case: 'a text answer of 300 characters, whole',
      answer: 'y'.repeat(300),
      shown: 'y'.repeat(300),
    },
    { case: 'a text answer unchanged, not quoted', answer: 'plain', shown: 'plain' },
    {
      case: 'JSON of exactly 300 characters, whole',
      answer: answerOfJsonLength(300),
      shown: JSON.stringify(answerOfJsonLength(300)),
    },
    {
      case: 'JSON of 301 characters, cut after 300',
      answer: answerOfJsonLength(301),
      shown: `${JSON.stringify(answerOfJsonLength(301)).slice(0, 300)}… (301 chars)`,
    },
    {
      case: 'an object as compact JSON',
      answer: { a: 1, b: [true, null] },
      shown: '{"a":1,"b":[true,null]}',
    },
    { case: 'nothing as its plain text form', answer: undefined, shown: 'undefined' },
  ])('shows $case', ({ answer, shown }) => {
    expect(preview(answer)).toBe(shown);
  });

  it('falls back to the plain text form when serialising fails', () => {
    const cyclic: Record<string, unknown> = {};
    cyclic['self'] = cyclic;
    expect(preview(cyclic)).toBe('[object Object]');
  });
});

function escape(text: string): string {
  return text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
}
