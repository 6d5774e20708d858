import { TestBed } from '@angular/core/testing';
import { ToastService } from './toast.service';

describe('ToastService', () => {
  let toasts: ToastService;

  beforeEach(() => {
    vi.useFakeTimers();
    toasts = TestBed.inject(ToastService);
  });

  afterEach(() => vi.useRealTimers());

  it('numbers toasts from 1 and never reuses an id', () => {
    toasts.info('First');
    toasts.dismiss(1);
    toasts.success('Second', 'detail');
    expect(toasts.toasts()).toEqual([
      { id: 2, kind: 'success', title: 'Second', detail: 'detail' },
    ]);
  });

  it('keeps the oldest first and removes each on its own timer', () => {
    toasts.success('Saved');
    vi.advanceTimersByTime(1_000);
    toasts.error('Failed');
    toasts.info('Note');
    expect(toasts.toasts().map((t) => t.title)).toEqual(['Saved', 'Failed', 'Note']);

    vi.advanceTimersByTime(3_499);
    expect(toasts.toasts().map((t) => t.title)).toEqual(['Saved', 'Failed', 'Note']);
    vi.advanceTimersByTime(1);
    expect(toasts.toasts().map((t) => t.title)).toEqual(['Failed', 'Note']);
    vi.advanceTimersByTime(1_000);
    expect(toasts.toasts().map((t) => t.title)).toEqual(['Failed']);
    vi.advanceTimersByTime(2_499);
    expect(toasts.toasts().map((t) => t.title)).toEqual(['Failed']);
    vi.advanceTimersByTime(1);
    expect(toasts.toasts()).toEqual([]);
  });

  it('ignores a dismissed toast whose timer fires later, and unknown ids', () => {
    toasts.info('Early');
    toasts.dismiss(1);
    toasts.dismiss(42);
    vi.advanceTimersByTime(2_000);
    toasts.info('Later');
    vi.advanceTimersByTime(2_500);
    expect(toasts.toasts().map((t) => t.title)).toEqual(['Later']);
  });
});
