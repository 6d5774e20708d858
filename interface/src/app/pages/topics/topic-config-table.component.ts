import { ChangeDetectionStrategy, Component, input } from '@angular/core';
import { ConfigEntryRowComponent } from '../../shared/config-entry-row.component';
import { ConfigEntry } from '../../core/api.models';

/** The configuration tab: every entry, defaults and overrides; sensitive values never shown. */
@Component({
  selector: 'app-topic-config-table',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [ConfigEntryRowComponent],
  host: { class: 'card block overflow-x-auto' },
  template: `
    <table class="w-full border-collapse text-[13px]">
      <thead>
        <tr class="border-b border-border text-left text-[12px] text-muted">
          <th class="px-4 py-2.5 font-medium">Key</th>
          <th class="px-4 py-2.5 font-medium">Value</th>
          <th class="w-32 px-4 py-2.5 font-medium">Source</th>
        </tr>
      </thead>
      <tbody>
        @for (entry of configs(); track entry.name) {
          <tr
            app-config-entry-row
            class="border-b border-border last:border-b-0 *:px-4 *:py-2"
            [entry]="entry"
          ></tr>
        }
      </tbody>
    </table>
  `,
})
export class TopicConfigTableComponent {
  readonly configs = input.required<ConfigEntry[]>();
}
