import { MessageRecord } from '../message.models';

/** The live list shows the newest this many records. */
export const LIVE_LIMIT = 500;

/**
 * The list after a batch of arrivals (oldest first) reached a newest-first list: newest in
 * front, the oldest dropped past the limit.
 */
export function withArrivals(
  list: readonly MessageRecord[],
  arrivals: readonly MessageRecord[],
): MessageRecord[] {
  const newestFirst = arrivals.slice(-LIVE_LIMIT).reverse();
  return newestFirst.concat(list.slice(0, LIVE_LIMIT - newestFirst.length));
}

/**
 * Collects live records between two frames, so a busy stream costs one list update per frame.
 * While frames are held back (a hidden window), only the newest records that can still show
 * are kept.
 */
export class LiveBatch {
  private pending: MessageRecord[] = [];
  private frame: number | null = null;

  constructor(private readonly flush: (arrivals: MessageRecord[]) => void) {}

  add(record: MessageRecord): void {
    this.pending.push(record);
    if (this.pending.length >= 2 * LIVE_LIMIT) {
      this.pending = this.pending.slice(-LIVE_LIMIT);
    }
    this.frame ??= requestAnimationFrame(() => this.flushNow());
  }

  /** Shows what has arrived at once, without waiting for the frame. */
  flushNow(): void {
    if (this.frame !== null) {
      cancelAnimationFrame(this.frame);
      this.frame = null;
    }
    if (this.pending.length > 0) {
      const arrivals = this.pending;
      this.pending = [];
      this.flush(arrivals);
    }
  }
}
