import { ChangeDetectionStrategy, Component } from '@angular/core';
import { IconComponent } from './icon.component';

/** The "Refresh" button of a page; the page binds what it reloads and when it is disabled. */
@Component({
  selector: 'button[app-refresh-button]',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [IconComponent],
  host: { type: 'button', class: 'btn btn-subtle' },
  template: `<app-icon name="refresh" [size]="15" /> Refresh`,
})
export class RefreshButtonComponent {}
