import { ChangeDetectionStrategy, Component, input } from '@angular/core';
import { IconComponent } from './icon.component';

/**
 * The "Refresh" button of a page; the page binds what it reloads and ignores clicks while busy.
 * Busy is aria-disabled rather than disabled: a focused button that becomes disabled drops the
 * keyboard focus.
 */
@Component({
  selector: 'button[app-refresh-button]',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [IconComponent],
  host: { type: 'button', class: 'btn btn-subtle', '[attr.aria-disabled]': 'busy()' },
  template: `<app-icon name="refresh" [size]="15" /> Refresh`,
})
export class RefreshButtonComponent {
  readonly busy = input(false);
}
