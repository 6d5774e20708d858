import { DIALOG_DATA, DialogRef } from '@angular/cdk/dialog';
import { Provider, Type } from '@angular/core';
import { TestBed } from '@angular/core/testing';
import { ToastService } from '../app/core/toast.service';
import { setUpAgentTest } from './test-agent';

/**
 * Opens a dialog view with its data, the caller's recording reference (`{ close: vi.fn() }`) and
 * the real client over a test backend; `providers` add fakes of further services.
 */
export function openDialog<T, R extends { close: unknown }>(
  component: Type<T>,
  data: unknown,
  ref: R,
  providers: Provider[] = [],
) {
  const http = setUpAgentTest([
    { provide: DIALOG_DATA, useValue: data },
    { provide: DialogRef, useValue: ref },
    ...providers,
  ]);
  const fixture = TestBed.createComponent(component);
  fixture.detectChanges();
  const element: HTMLElement = fixture.nativeElement;
  const render = () => fixture.detectChanges();
  const type = (input: HTMLInputElement, value: string) => {
    input.value = value;
    input.dispatchEvent(new Event('input'));
    render();
  };
  const button = (label: string) =>
    [...element.querySelectorAll('button')].find(
      (b) => (b.getAttribute('aria-label') ?? b.textContent!.trim()) === label,
    )!;
  const click = (label: string) => {
    button(label).click();
    render();
  };
  return {
    fixture,
    ref,
    element,
    render,
    type,
    button,
    click,
    http,
    toasts: TestBed.inject(ToastService).toasts,
  };
}
