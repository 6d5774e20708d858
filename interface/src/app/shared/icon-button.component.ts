import { ChangeDetectionStrategy, Component, input } from '@angular/core';
import { IconComponent } from './icon.component';

/** A button showing only an icon: its label is both the tooltip and the accessible name. */
@Component({
  selector: 'button[app-icon-button]',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [IconComponent],
  host: { type: 'button', '[attr.title]': 'label()', '[attr.aria-label]': 'label()' },
  template: `<app-icon [name]="icon()" [size]="size()" />`,
})
export class IconButtonComponent {
  readonly icon = input.required<string>();
  readonly label = input.required<string>();
  readonly size = input(16);
}
