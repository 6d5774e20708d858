import { ChangeDetectionStrategy, Component, input, model } from '@angular/core';
import { ConfigEntryRowComponent } from '../../shared/config-entry-row.component';
import { SearchFieldComponent } from '../../shared/search-field.component';
import { SpinnerComponent } from '../../shared/spinner.component';
import { ConfigEntry } from '../../core/api.models';

/** The broker configuration with its filter box; sensitive values are never drawn. */
@Component({
  selector: 'app-cluster-config-card',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [ConfigEntryRowComponent, SearchFieldComponent, SpinnerComponent],
  host: { class: 'card block p-5' },
  template: `
    <label app-search-field class="max-w-sm">
      <input
        class="input pl-9"
        type="search"
        placeholder="Filter config…"
        aria-label="Filter config"
        autocomplete="off"
        spellcheck="false"
        [value]="filter()"
        (input)="filter.set($any($event.target).value)"
      />
    </label>

    @if (configs(); as entries) {
      <!-- Focusable so the keyboard can scroll the list too. -->
      <div
        class="mt-4 max-h-[60vh] overflow-auto rounded border"
        tabindex="0"
        role="region"
        aria-label="Configuration values"
      >
        <table class="w-full text-[12px]" aria-label="Configuration">
          <thead class="sticky top-0 z-10 bg-surface-2 text-left text-[11px] text-muted">
            <tr>
              <th class="px-3 py-2 font-medium">Key</th>
              <th class="px-3 py-2 font-medium">Value</th>
              <th class="px-3 py-2 font-medium">Source</th>
            </tr>
          </thead>
          <tbody>
            @for (entry of entries; track entry.name) {
              <tr
                app-config-entry-row
                class="border-t align-top *:px-3 *:py-2"
                [entry]="entry"
                [showSource]="showSource()"
              ></tr>
            }
          </tbody>
        </table>
      </div>
    } @else if (error(); as message) {
      <p class="mt-4 text-[13px] break-words text-danger">{{ message }}</p>
    } @else {
      <p class="mt-4 flex items-center gap-2 py-6 text-[13px] text-muted">
        <app-spinner /> Loading configuration…
      </p>
    }
  `,
})
export class ClusterConfigCardComponent {
  /** The entries to list, already filtered; null while the overview is not there. */
  readonly configs = input<readonly ConfigEntry[] | null>(null);
  readonly error = input<string | null>(null);
  readonly filter = model('');
  /** Name where each value comes from instead of only default or overridden. */
  readonly showSource = input(false);
}
