import { ChangeDetectionStrategy, Component, input } from '@angular/core';

/** Marks a key or value the agent cut: only its start arrived. */
@Component({
  selector: 'app-partial-badge',
  changeDetection: ChangeDetectionStrategy.OnPush,
  host: { class: 'badge badge-neutral ml-1', '[title]': 'detail()' },
  template: `partial`,
})
export class PartialBadgeComponent {
  /** What the cut means for the user, shown on hover. */
  readonly detail = input.required<string>();
}
