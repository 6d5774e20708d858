import { HttpClient } from '@angular/common/http';
import { HttpTestingController } from '@angular/common/http/testing';
import { TestBed } from '@angular/core/testing';
import { ToastService } from './toast.service';
import { setUpAgentTest, TEST_API } from '../../testing/test-agent';

const URL = `${TEST_API}/clusters`;

describe('request pipeline', () => {
  let http: HttpClient;
  let backend: HttpTestingController;
  let toasts: ToastService;

  beforeEach(() => {
    vi.useFakeTimers();
    backend = setUpAgentTest([], { pipeline: true });
    http = TestBed.inject(HttpClient);
    toasts = TestBed.inject(ToastService);
  });

  afterEach(() => {
    backend.verify();
    vi.useRealTimers();
  });

  function noResponse(): void {
    backend.expectOne(URL).error(new ProgressEvent('error'), { status: 0, statusText: '' });
  }

  it('resends a GET without response 8 times with growing waits, then reports once', () => {
    const failed = vi.fn();
    http.get(URL).subscribe({ error: failed });

    noResponse();
    for (const wait of [300, 600, 900, 1200, 1500, 1500, 1500, 1500]) {
      vi.advanceTimersByTime(wait - 1);
      backend.expectNone(URL);
      vi.advanceTimersByTime(1);
      expect(failed).not.toHaveBeenCalled();
      noResponse();
    }

    vi.advanceTimersByTime(5_000);
    backend.expectNone(URL);
    expect(failed).toHaveBeenCalledTimes(1);
    expect(failed.mock.calls[0][0].status).toBe(0);
    expect(toasts.toasts()).toEqual([
      {
        id: 1,
        kind: 'error',
        title: 'Agent unreachable',
        detail: 'Could not reach the local Orvek agent.',
      },
    ]);
  });

  it('lets a GET that succeeds on a resend through without a notification', () => {
    const received = vi.fn();
    http.get(URL).subscribe(received);
    noResponse();
    vi.advanceTimersByTime(300);
    backend.expectOne(URL).flush({ ok: true });
    expect(received).toHaveBeenCalledWith({ ok: true });
    expect(toasts.toasts()).toEqual([]);
  });

  it.each(['POST', 'PUT', 'DELETE'])('never resends a %s and reports at once', (method) => {
    const failed = vi.fn();
    http.request(method, URL, { body: {} }).subscribe({ error: failed });
    noResponse();
    expect(failed).toHaveBeenCalledTimes(1);
    expect(toasts.toasts().map((t) => t.title)).toEqual(['Agent unreachable']);
    vi.advanceTimersByTime(10_000);
    backend.expectNone(URL);
  });

  it.each([
    {
      case: 'message and a different error',
      body: { message: 'Topic exists', error: 'Conflict' },
      title: 'Topic exists',
      detail: 'Conflict',
    },
    {
      case: 'error equal to message',
      body: { message: 'Boom', error: 'Boom' },
      title: 'Boom',
      detail: undefined,
    },
    {
      case: 'empty message',
      body: { message: '', error: 'Bad' },
      title: 'Request failed (500)',
      detail: 'Bad',
    },
    {
      case: 'no message',
      body: { error: 'Internal' },
      title: 'Request failed (500)',
      detail: 'Internal',
    },
    { case: 'plain text body', body: 'oops', title: 'Request failed (500)', detail: undefined },
    { case: 'empty body', body: null, title: 'Request failed (500)', detail: undefined },
  ])('reports an HTTP error with $case once, without resending', ({ body, title, detail }) => {
    const failed = vi.fn();
    http.get(URL).subscribe({ error: failed });
    backend.expectOne(URL).flush(body, { status: 500, statusText: 'Server Error' });
    expect(toasts.toasts()).toEqual([{ id: 1, kind: 'error', title, detail }]);
    expect(failed).toHaveBeenCalledTimes(1);
    expect(failed.mock.calls[0][0].status).toBe(500);
    vi.advanceTimersByTime(10_000);
    backend.expectNone(URL);
  });

  it('counts resends per request', () => {
    http.get(URL).subscribe({ error: () => {} });
    http.get(URL + '/x').subscribe({ error: () => {} });
    noResponse();
    vi.advanceTimersByTime(300);
    noResponse();
    backend.expectOne(URL + '/x').error(new ProgressEvent('error'), { status: 0 });
    vi.advanceTimersByTime(299);
    backend.expectNone(URL + '/x');
    vi.advanceTimersByTime(1);
    backend.expectOne(URL + '/x').flush([]);
    vi.advanceTimersByTime(600);
    backend.expectOne(URL).flush([]);
  });
});
