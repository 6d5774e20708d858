import { ChangeDetectionStrategy, Component } from '@angular/core';

/** Why a form could not be sent or saved, in the danger colours; the text is its content. */
@Component({
  selector: 'app-form-alert',
  changeDetection: ChangeDetectionStrategy.OnPush,
  host: {
    role: 'alert',
    class: 'block rounded border border-danger bg-danger-soft px-3 py-2 text-[13px] text-danger',
  },
  template: '<ng-content />',
})
export class FormAlertComponent {}
