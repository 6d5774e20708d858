import { ChangeDetectionStrategy, Component } from '@angular/core';
import { IconComponent } from './icon.component';

/** Frames a search input with a magnifier at its left; the input leaves room for it with pl-9. */
@Component({
  selector: 'label[app-search-field]',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [IconComponent],
  host: { class: 'relative block' },
  template: `
    <app-icon
      class="pointer-events-none absolute top-1/2 left-3 -translate-y-1/2 text-faint"
      name="search"
      [size]="15"
    />
    <ng-content />
  `,
})
export class SearchFieldComponent {}
