import { ChangeDetectionStrategy, Component, input } from '@angular/core';
import { ConfigEntry } from './topic.models';

/** The configuration tab: every entry, defaults and overrides; sensitive values never shown. */
@Component({
  selector: 'app-topic-config-table',
  changeDetection: ChangeDetectionStrategy.OnPush,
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
          <tr class="border-b border-border last:border-b-0">
            <td class="px-4 py-2">
              <span class="mono">{{ entry.name }}</span>
              @if (entry.readOnly) {
                <span class="badge badge-neutral ml-2">ro</span>
              }
            </td>
            <td class="mono px-4 py-2 break-all">
              @if (entry.sensitive) {
                <span class="text-faint">••••••</span>
              } @else {
                <span class="text-muted">{{ entry.value }}</span>
              }
            </td>
            <td class="px-4 py-2">
              @if (entry.isDefault) {
                <span class="badge badge-neutral">default</span>
              } @else {
                <span class="badge badge-accent">overridden</span>
              }
            </td>
          </tr>
        }
      </tbody>
    </table>
  `,
})
export class TopicConfigTableComponent {
  readonly configs = input.required<ConfigEntry[]>();
}
