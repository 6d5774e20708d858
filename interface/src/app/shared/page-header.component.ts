import { ChangeDetectionStrategy, Component, input } from '@angular/core';

/** A list page's title with a line of figures under it; the page's actions are projected. */
@Component({
  selector: 'header[app-page-header]',
  changeDetection: ChangeDetectionStrategy.OnPush,
  host: { class: 'flex items-start justify-between gap-4' },
  template: `
    <div>
      <h1 class="text-[20px] font-semibold tracking-tight">{{ heading() }}</h1>
      @if (subtitle(); as text) {
        <p class="text-[13px] text-muted">{{ text }}</p>
      }
    </div>
    <ng-content />
  `,
})
export class PageHeaderComponent {
  readonly heading = input.required<string>();
  /** Left out while it is not known yet. */
  readonly subtitle = input<string | null>(null);
}
