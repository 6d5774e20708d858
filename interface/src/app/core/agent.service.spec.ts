import { TestBed } from '@angular/core/testing';
import { AgentService } from './agent.service';

/** A health endpoint that answers each probe with the next outcome, then keeps the last. */
function healthAnswering(...outcomes: Array<number | 'refused'>) {
  const calls: Array<{ url: string; init: RequestInit }> = [];
  const fetch = vi.fn(async (url: string, init: RequestInit) => {
    calls.push({ url, init });
    const outcome = outcomes[Math.min(calls.length - 1, outcomes.length - 1)];
    if (outcome === 'refused') {
      throw new TypeError('Failed to fetch');
    }
    return new Response(null, { status: outcome });
  });
  vi.stubGlobal('fetch', fetch);
  return calls;
}

/** Probes sent to the stubbed health endpoint so far. */
function fetchCalls(): number {
  return vi.mocked(globalThis.fetch).mock.calls.length;
}

describe('AgentService', () => {
  beforeEach(() => vi.useFakeTimers());

  afterEach(() => {
    vi.useRealTimers();
    vi.unstubAllGlobals();
    localStorage.clear();
  });

  it('is ready at once when the first probe answers, probing the stored address without cache', async () => {
    localStorage.setItem('orvek.backendUrl', 'http://127.0.0.1:9123');
    const calls = healthAnswering(200);
    const agent = TestBed.inject(AgentService);
    expect(agent.state()).toBe('starting');
    await vi.advanceTimersByTimeAsync(0);
    expect(agent.state()).toBe('ready');
    expect(agent.ready()).toBe(true);
    expect(calls).toHaveLength(1);
    expect(calls[0].url).toBe('http://127.0.0.1:9123/actuator/health');
    expect(calls[0].init.cache).toBe('no-store');
  });

  it('probes every 50 ms for the first 10 s, then every 400 ms, until the agent answers', async () => {
    healthAnswering('refused', 503);
    const agent = TestBed.inject(AgentService);
    await vi.advanceTimersByTimeAsync(0);
    expect(fetchCalls()).toBe(1);
    await vi.advanceTimersByTimeAsync(49);
    expect(fetchCalls()).toBe(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(fetchCalls()).toBe(2);
    // Probes at 0, 50, … 10,000 ms; the next comes 400 ms after the last.
    await vi.advanceTimersByTimeAsync(9_950);
    expect(fetchCalls()).toBe(201);
    await vi.advanceTimersByTimeAsync(399);
    expect(fetchCalls()).toBe(201);
    expect(agent.state()).toBe('starting');
    const calls = healthAnswering(204);
    await vi.advanceTimersByTimeAsync(1);
    expect(calls).toHaveLength(1);
    expect(agent.state()).toBe('ready');
  });

  it('gives up after 30 s of failed probes, and answers "Try again" with a new wait', async () => {
    const calls = healthAnswering(503);
    const agent = TestBed.inject(AgentService);
    await vi.advanceTimersByTimeAsync(29_999);
    expect(agent.state()).toBe('starting');
    await vi.advanceTimersByTimeAsync(400);
    expect(agent.state()).toBe('unavailable');
    expect(agent.ready()).toBe(false);
    const sent = calls.length;
    await vi.advanceTimersByTimeAsync(5_000);
    expect(calls).toHaveLength(sent);

    healthAnswering(200);
    agent.retry();
    expect(agent.state()).toBe('starting');
    await vi.advanceTimersByTimeAsync(0);
    expect(agent.state()).toBe('ready');
  });

  it('lets the user go on without the agent, keeping the state', async () => {
    healthAnswering('refused');
    const agent = TestBed.inject(AgentService);
    await vi.advanceTimersByTimeAsync(31_000);
    agent.dismiss();
    expect(agent.state()).toBe('unavailable');
    expect(agent.ready()).toBe(true);
    agent.retry();
    expect(agent.dismissed()).toBe(false);
    expect(agent.ready()).toBe(false);
  });

  it('abandons a probe that gets no answer so the deadline still holds', async () => {
    vi.stubGlobal(
      'fetch',
      vi.fn(
        (_url: string, init: RequestInit) =>
          new Promise((_resolve, reject) =>
            init.signal?.addEventListener('abort', () => reject(new Error('aborted'))),
          ),
      ),
    );
    const agent = TestBed.inject(AgentService);
    await vi.advanceTimersByTimeAsync(35_000);
    expect(agent.state()).toBe('unavailable');
  });
});
