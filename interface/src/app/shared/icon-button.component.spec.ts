import { Component } from '@angular/core';
import { TestBed } from '@angular/core/testing';
import { IconButtonComponent } from './icon-button.component';

@Component({
  imports: [IconButtonComponent],
  template: `<form (submit)="$event.preventDefault(); submitted = true">
    <button app-icon-button icon="trash" label="Delete topic" (click)="pressed = true"></button>
  </form>`,
})
class InAForm {
  pressed = false;
  submitted = false;
}

describe('IconButtonComponent', () => {
  it('names itself and its tooltip after the label, hides the icon, and never submits its form', () => {
    const fixture = TestBed.createComponent(InAForm);
    fixture.detectChanges();
    const button: HTMLButtonElement = fixture.nativeElement.querySelector('button');
    expect(button.getAttribute('aria-label')).toBe('Delete topic');
    expect(button.title).toBe('Delete topic');
    expect(button.querySelector('svg')!.getAttribute('aria-hidden')).toBe('true');
    button.click();
    expect(fixture.componentInstance).toMatchObject({ pressed: true, submitted: false });
  });
});
