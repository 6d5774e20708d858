import { Component, signal } from '@angular/core';
import { TestBed } from '@angular/core/testing';
import { RefreshButtonComponent } from './refresh-button.component';

@Component({
  imports: [RefreshButtonComponent],
  template: `<button
    app-refresh-button
    [busy]="busy()"
    (refresh)="reloads = reloads + 1"
  ></button>`,
})
class Page {
  readonly busy = signal(false);
  reloads = 0;
}

describe('RefreshButtonComponent', () => {
  it('asks for a reload only while none is under way, and stays focusable while busy', () => {
    const fixture = TestBed.createComponent(Page);
    fixture.detectChanges();
    const button: HTMLButtonElement = fixture.nativeElement.querySelector('button');
    button.click();
    expect(fixture.componentInstance.reloads).toBe(1);

    fixture.componentInstance.busy.set(true);
    fixture.detectChanges();
    button.focus();
    button.click();
    expect(fixture.componentInstance.reloads).toBe(1);
    expect(button.getAttribute('aria-disabled')).toBe('true');
    expect(button.disabled).toBe(false);
    expect(document.activeElement).toBe(button);
  });
});
