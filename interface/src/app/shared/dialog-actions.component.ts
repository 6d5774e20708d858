import { DialogRef } from '@angular/cdk/dialog';
import { ChangeDetectionStrategy, Component, inject, input, output } from '@angular/core';
import { SpinnerComponent } from './spinner.component';

/**
 * A form dialog's Cancel and primary buttons. Cancel closes the dialog without a result; the
 * primary button submits its form, or, as a plain button, reports the press through `pressed`.
 * While saving it is marked aria-disabled and ignores presses rather than being disabled: a focused
 * button that becomes disabled drops the keyboard focus to the page.
 */
@Component({
  selector: 'app-dialog-actions',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [SpinnerComponent],
  host: { class: 'flex gap-2' },
  template: `
    <button type="button" class="btn btn-ghost" (click)="ref.close()">Cancel</button>
    <button
      [type]="type()"
      class="btn btn-primary"
      [attr.aria-disabled]="saving()"
      (click)="press($event)"
    >
      @if (saving()) {
        <app-spinner [size]="13" /> {{ savingLabel() }}
      } @else {
        {{ label() }}
      }
    </button>
  `,
})
export class DialogActionsComponent {
  protected readonly ref = inject(DialogRef);
  readonly label = input.required<string>();
  /** Shown beside the spinner while saving, e.g. "Creating…". */
  readonly savingLabel = input.required<string>();
  readonly saving = input(false);
  readonly type = input<'submit' | 'button'>('submit');
  readonly pressed = output<void>();

  protected press(event: Event): void {
    if (this.saving()) {
      event.preventDefault();
      return;
    }
    this.pressed.emit();
  }
}
