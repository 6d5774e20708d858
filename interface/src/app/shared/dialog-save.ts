import { signal } from '@angular/core';
import { Observable } from 'rxjs';
import { agentMessage } from '../core/agent-message';

/**
 * The save of a form dialog: while one is under way the dialog shows it as saving, a failure
 * leaves the agent's message (or the fallback) in `error`. Success keeps `saving` on, as the
 * dialog closes then.
 */
export class DialogSave {
  private readonly running = signal(false);
  readonly saving = this.running.asReadonly();
  /** The message under the form; validation may set it too. */
  readonly error = signal<string | null>(null);

  /** Ignored while a save is under way (Enter in a field submits the form again). */
  send<T>(request: Observable<T>, fallback: string, saved: (answer: T) => void): void {
    if (this.running()) return;
    this.running.set(true);
    this.error.set(null);
    request.subscribe({
      next: saved,
      error: (failure: unknown) => {
        this.error.set(agentMessage(failure) ?? fallback);
        this.running.set(false);
      },
    });
  }
}
