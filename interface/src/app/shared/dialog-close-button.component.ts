import { DialogRef } from '@angular/cdk/dialog';
import { ChangeDetectionStrategy, Component, inject } from '@angular/core';
import { IconComponent } from './icon.component';

/** The cross in a dialog's header; closes the dialog it sits in, without a result. */
@Component({
  selector: 'button[app-dialog-close]',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [IconComponent],
  host: {
    type: 'button',
    class: 'cursor-pointer text-faint hover:text-text',
    'aria-label': 'Close',
    '(click)': 'ref.close()',
  },
  template: `<app-icon name="close" [size]="18" />`,
})
export class DialogCloseButtonComponent {
  protected readonly ref = inject(DialogRef);
}
