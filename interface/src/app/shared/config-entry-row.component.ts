import { ChangeDetectionStrategy, Component, computed, input } from '@angular/core';
import { ConfigEntry } from '../core/api.models';

/**
 * The three cells of one configuration entry: key with its "ro" badge, value (masked when
 * sensitive), default or overridden (or, with `showSource`, where the value comes from: "static
 * broker", "dynamic broker" …). The table around it sets the cell spacing.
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
      @if (showSource()) {
        <span class="badge" [class]="sourceBadge()">{{ sourceLabel() }}</span>
      } @else if (entry().isDefault) {
        <span class="badge badge-neutral">default</span>
      } @else {
        <span class="badge badge-accent">overridden</span>
      }
    </td>
  `,
})
export class ConfigEntryRowComponent {
  readonly entry = input.required<ConfigEntry>();
  readonly showSource = input(false);

  protected readonly sourceLabel = computed(() =>
    this.entry().source.toLowerCase().replaceAll('_', ' '),
  );
  /** Values changed at run time stand out; built-in and file values do not. */
  protected readonly sourceBadge = computed(() =>
    this.entry().source.startsWith('DYNAMIC') ? 'badge-accent' : 'badge-neutral',
  );
}
