import { DOCUMENT } from '@angular/common';
import { Component, signal } from '@angular/core';
import { TestBed } from '@angular/core/testing';
import { AUTO_REFRESH_MS, autoRefresh } from './auto-refresh';

@Component({ template: '' })
class HostComponent {
  readonly enabled = signal(false);
  readonly refresh = vi.fn();

  constructor() {
    autoRefresh(this.enabled, this.refresh);
  }
}

describe('autoRefresh', () => {
  let visibility: DocumentVisibilityState;

  beforeEach(() => {
    vi.useFakeTimers();
    visibility = 'visible';
    const document = TestBed.inject(DOCUMENT);
    vi.spyOn(document, 'visibilityState', 'get').mockImplementation(() => visibility);
  });

  afterEach(() => vi.useRealTimers());

  function setVisibility(state: DocumentVisibilityState): void {
    visibility = state;
    TestBed.inject(DOCUMENT).dispatchEvent(new Event('visibilitychange'));
  }

  it('refreshes every beat while on and visible, skips hidden beats, catches up on showing, stops with the view', () => {
    const fixture = TestBed.createComponent(HostComponent);
    const host = fixture.componentInstance;
    fixture.detectChanges();
    vi.advanceTimersByTime(AUTO_REFRESH_MS * 2);
    expect(host.refresh).not.toHaveBeenCalled();

    host.enabled.set(true);
    fixture.detectChanges();
    vi.advanceTimersByTime(AUTO_REFRESH_MS * 2);
    expect(host.refresh).toHaveBeenCalledTimes(2);

    setVisibility('hidden');
    vi.advanceTimersByTime(AUTO_REFRESH_MS * 3);
    expect(host.refresh).toHaveBeenCalledTimes(2);
    setVisibility('visible');
    expect(host.refresh).toHaveBeenCalledTimes(3);

    host.enabled.set(false);
    fixture.detectChanges();
    vi.advanceTimersByTime(AUTO_REFRESH_MS * 2);
    expect(host.refresh).toHaveBeenCalledTimes(3);

    host.enabled.set(true);
    fixture.detectChanges();
    fixture.destroy();
    vi.advanceTimersByTime(AUTO_REFRESH_MS * 2);
    expect(host.refresh).toHaveBeenCalledTimes(3);
  });
});
