import { ChangeDetectionStrategy, Component, input } from '@angular/core';
import { ConfigEntry } from '../core/api.models';

/**
 * The three cells of one configuration entry: key with its "ro" badge, value (masked when
 * sensitive), default or overridden. The table around it sets the cell spacing.
 */
@Component({
  selector: 'tr[app-config-entry-row]',
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <td>
      <span class="mono break-all">{{ entry().name }}</span>
      @if (entry().readOnly) {
        <span class="badge badge-neutral ml-2">ro</span>
      }
    </td>
    <td>
      @if (entry().sensitive) {
        <span class="text-faint">••••••</span>
      } @else {
        <span class="mono break-all text-muted">{{ entry().value }}</span>
      }
    </td>
    <td>
      @if (entry().isDefault) {
        <span class="badge badge-neutral">default</span>
      } @else {
        <span class="badge badge-accent">overridden</span>
      }
    </td>
  `,
})
export class ConfigEntryRowComponent {
  readonly entry = input.required<ConfigEntry>();
}
