import { ChangeDetectionStrategy, Component, input } from '@angular/core';
import { IconComponent } from './icon.component';

/** Why something could not be read, in the danger colour: a title and the agent's message. */
@Component({
  selector: 'app-failure-panel',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [IconComponent],
  host: { class: 'block rounded border border-danger bg-danger-soft px-3 py-2.5', role: 'alert' },
  template: `
    <p class="flex items-center gap-2 text-[13px] font-semibold text-danger">
      <app-icon name="warning" [size]="16" /> {{ title() }}
    </p>
    <p class="mt-1 text-[12px] break-words text-muted">{{ message() }}</p>
  `,
})
export class FailurePanelComponent {
  readonly title = input('Cluster unreachable');
  readonly message = input.required<string>();
}
