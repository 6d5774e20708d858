import { ChangeDetectionStrategy, Component, input } from '@angular/core';
import { IconComponent } from './icon.component';

/** Where a list or a selection is empty: icon, title, optional message, then projected content. */
@Component({
  selector: 'app-empty-state',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [IconComponent],
  host: { class: 'flex flex-col items-center gap-3 px-6 py-16 text-center' },
  template: `
    <span class="flex h-12 w-12 items-center justify-center rounded-full bg-surface-2 text-faint">
      <app-icon [name]="icon()" [size]="22" />
    </span>
    <p class="text-[15px] font-semibold text-text">{{ title() }}</p>
    @if (message()) {
      <p class="max-w-sm text-[13px] text-muted">{{ message() }}</p>
    }
    <ng-content />
  `,
})
export class EmptyStateComponent {
  readonly icon = input('info');
  readonly title = input.required<string>();
  readonly message = input('');
}
