import { ChangeDetectionStrategy, Component, input } from '@angular/core';

/** A thin bar filled to `percent`; `label` names it for assistive technology. */
@Component({
  selector: 'app-progress-bar',
  changeDetection: ChangeDetectionStrategy.OnPush,
  host: {
    class: 'block h-2 overflow-hidden rounded-full bg-surface-3',
    role: 'progressbar',
    'aria-valuemin': '0',
    'aria-valuemax': '100',
    '[attr.aria-valuenow]': 'percent()',
    '[attr.aria-label]': 'label()',
  },
  template: `<div
    class="h-full rounded-full bg-accent transition-[width]"
    [style.width.%]="percent()"
  ></div>`,
})
export class ProgressBarComponent {
  readonly percent = input(0);
  readonly label = input.required<string>();
}
