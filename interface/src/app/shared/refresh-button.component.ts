import { ChangeDetectionStrategy, Component, input, output } from '@angular/core';
import { IconComponent } from './icon.component';

/**
 * The "Refresh" button of a page: asks for a reload unless one is under way. Busy is aria-disabled
 * rather than disabled: a focused button that becomes disabled drops the keyboard focus.
 */
@Component({
  selector: 'button[app-refresh-button]',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [IconComponent],
  host: {
    type: 'button',
    class: 'btn btn-subtle',
    '[attr.aria-disabled]': 'busy()',
    '(click)': 'busy() || refresh.emit()',
  },
  template: `<app-icon name="refresh" [size]="15" /> Refresh`,
})
export class RefreshButtonComponent {
  readonly busy = input(false);
  readonly refresh = output<void>();
}
