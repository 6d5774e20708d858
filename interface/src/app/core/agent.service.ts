import { Injectable, computed, inject, signal } from '@angular/core';
import { BackendService } from './backend.service';
import { CHECK_LIMIT_MS, fetchWithin } from './fetch-within';

export type AgentState = 'starting' | 'ready' | 'unavailable';

const DEADLINE_MS = 30_000;
/**
 * A starting agent answers within a second, or a few on a busy machine: probed often all that time
 * (a refused connection costs nothing), so the page follows it at once.
 */
const EAGER_MS = 10_000;
const EAGER_PAUSE_MS = 50;
const PAUSE_MS = 400;

/** Waits for the local agent to answer its health probe before any page is shown. */
@Injectable({ providedIn: 'root' })
export class AgentService {
  readonly backend = inject(BackendService);

  private readonly currentState = signal<AgentState>('starting');
  private readonly userDismissed = signal(false);
  /** Outcome of the latest wait. */
  readonly state = this.currentState.asReadonly();
  /** The user chose to go on without a ready agent. */
  readonly dismissed = this.userDismissed.asReadonly();
  /** Whether pages may be shown. */
  readonly ready = computed(() => this.currentState() === 'ready' || this.userDismissed());
  /** The latest wait: true once the agent answered, false when it gave up. */
  private outcome: Promise<boolean> = Promise.resolve(false);

  constructor() {
    void this.wait();
  }

  /** Resolves when the wait under way ends: whether the agent is ready. */
  settled(): Promise<boolean> {
    return this.outcome;
  }

  /** Probes until the agent answers or the deadline has passed after a failed probe. */
  wait(): Promise<void> {
    this.currentState.set('starting');
    this.outcome = this.probeUntilSettled();
    return this.outcome.then(() => undefined);
  }

  private async probeUntilSettled(): Promise<boolean> {
    const started = Date.now();
    const deadline = started + DEADLINE_MS;
    for (;;) {
      if (await this.probe()) {
        this.currentState.set('ready');
        return true;
      }
      if (Date.now() >= deadline) {
        this.currentState.set('unavailable');
        return false;
      }
      const pause = Date.now() - started < EAGER_MS ? EAGER_PAUSE_MS : PAUSE_MS;
      await new Promise((resolve) => setTimeout(resolve, pause));
    }
  }

  retry(): void {
    this.userDismissed.set(false);
    void this.wait();
  }

  dismiss(): void {
    this.userDismissed.set(true);
  }

  /**
   * One health request, straight to the network (no resends, no notification).
   * Bounded so that a silent agent cannot keep the starting screen past the deadline.
   */
  async probe(): Promise<boolean> {
    try {
      const response = await fetchWithin(
        this.backend.healthUrl(),
        { cache: 'no-store' },
        CHECK_LIMIT_MS,
      );
      return response.ok;
    } catch {
      return false;
    }
  }
}
