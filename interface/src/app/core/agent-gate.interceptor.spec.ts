import { HttpClient } from '@angular/common/http';
import { HttpTestingController } from '@angular/common/http/testing';
import { computed, signal } from '@angular/core';
import { TestBed } from '@angular/core/testing';
import { AgentService, AgentState } from './agent.service';
import { ToastService } from './toast.service';
import { setUpAgentTest, TEST_API } from '../../testing/test-agent';

const URL = `${TEST_API}/clusters`;

describe('requests while the agent starts', () => {
  let backend: HttpTestingController;
  let state: ReturnType<typeof signal<AgentState>>;
  let settle: (ready: boolean) => void;

  beforeEach(() => {
    state = signal<AgentState>('starting');
    const settled = new Promise<boolean>((resolve) => (settle = resolve));
    const agent = {
      state,
      ready: computed(() => state() === 'ready'),
      settled: () => settled,
    };
    backend = setUpAgentTest([{ provide: AgentService, useValue: agent }], { pipeline: true });
  });

  afterEach(() => backend.verify());

  const send = () => {
    const seen = { next: vi.fn(), error: vi.fn(), complete: vi.fn() };
    TestBed.inject(HttpClient).get(URL).subscribe(seen);
    return seen;
  };

  it('leaves the moment the agent has answered', async () => {
    const seen = send();
    backend.expectNone(URL);
    state.set('ready');
    settle(true);
    await Promise.resolve();
    backend.expectOne(URL).flush([]);
    expect(seen.next).toHaveBeenCalledWith([]);
  });

  it('is dropped without a notification when the agent never answers', async () => {
    const seen = send();
    state.set('unavailable');
    settle(false);
    await Promise.resolve();
    backend.expectNone(URL);
    expect(seen.error).not.toHaveBeenCalled();
    expect(seen.complete).toHaveBeenCalled();
    expect(TestBed.inject(ToastService).toasts()).toEqual([]);
  });

  it('goes straight out once the agent has answered or the wait is over', () => {
    for (const now of ['ready', 'unavailable'] as const) {
      state.set(now);
      send();
      backend.expectOne(URL).flush([]);
    }
  });
});
