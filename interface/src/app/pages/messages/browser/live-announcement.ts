import { signal } from '@angular/core';

/** The live tail's count is read out at most this often. */
export const ANNOUNCE_EVERY_MS = 5_000;

/**
 * The words of the live tail's polite announcement: how many records came since it started,
 * refreshed every few seconds while they come, so a busy stream is never read record by record.
 */
export class LiveAnnouncement {
  private readonly words = signal('');
  readonly text = this.words.asReadonly();
  private received = 0;
  private timer: ReturnType<typeof setInterval> | null = null;

  start(): void {
    this.stop();
    this.received = 0;
    this.words.set('Following new records');
    this.timer = setInterval(() => this.publish(), ANNOUNCE_EVERY_MS);
  }

  add(count: number): void {
    this.received += count;
  }

  /** Stops counting; the last count is read out if it has not been. */
  stop(): void {
    if (this.timer === null) return;
    clearInterval(this.timer);
    this.timer = null;
    this.publish();
  }

  private publish(): void {
    if (this.received === 0) return;
    this.words.set(`${this.received} new record${this.received === 1 ? '' : 's'}`);
  }
}
