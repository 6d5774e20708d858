import { ChangeDetectionStrategy, Component, input, output } from '@angular/core';
import { ReactiveFormsModule } from '@angular/forms';
import { IconComponent } from '../../../shared/icon.component';
import { MAX_MATCHES, SearchFilter } from './search-filter';
import { SEARCH_MODES, SEARCH_SCOPES } from './search.models';

/** What to find and where: query, scope, mode (and field), partition, time range, most matches. */
@Component({
  selector: 'app-search-bar',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [ReactiveFormsModule, IconComponent],
  host: { class: 'card block p-3' },
  template: `
    <form class="flex flex-wrap items-end gap-3" [formGroup]="form()" (ngSubmit)="submit()">
      <div class="min-w-48 flex-1">
        <label class="field-label" for="s-q">Find</label>
        <input
          id="s-q"
          class="input mono w-full"
          type="search"
          placeholder="text, pattern, key or value"
          autocomplete="off"
          formControlName="q"
        />
      </div>
      <div>
        <label class="field-label" for="s-in">In</label>
        <select id="s-in" class="select w-28" formControlName="scope">
          @for (scope of scopes; track scope) {
            <option [value]="scope">{{ scope }}</option>
          }
        </select>
      </div>
      <div>
        <label class="field-label" for="s-mode">Mode</label>
        <select id="s-mode" class="select w-36" formControlName="mode">
          @for (mode of modes; track mode) {
            <option [value]="mode">{{ mode }}</option>
          }
        </select>
      </div>
      @if (form().controls.mode.value === 'JSON_FIELD') {
        <div>
          <label class="field-label" for="s-field">Field</label>
          <input
            id="s-field"
            class="input mono w-36"
            placeholder="/customer/id"
            formControlName="field"
          />
        </div>
      }
      <div>
        <label class="field-label" for="s-part">Partition</label>
        <input
          id="s-part"
          class="input mono w-24"
          type="number"
          min="0"
          placeholder="all"
          formControlName="partition"
        />
      </div>
      <div>
        <label class="field-label" for="s-from">From</label>
        <input id="s-from" class="input w-52" type="datetime-local" formControlName="from" />
      </div>
      <div>
        <label class="field-label" for="s-to">To</label>
        <input id="s-to" class="input w-52" type="datetime-local" formControlName="to" />
      </div>
      <div>
        <label class="field-label" for="s-max">Max matches</label>
        <input
          id="s-max"
          class="input mono w-24"
          type="number"
          min="1"
          [max]="maxMatches"
          placeholder="1–10000"
          formControlName="maxMatches"
        />
      </div>
      <label class="flex h-9 items-center gap-2 text-[13px] text-muted">
        <input type="checkbox" formControlName="caseSensitive" /> Match case
      </label>
      @if (running()) {
        <button type="button" class="btn btn-danger" (click)="stop.emit()">
          <app-icon name="pause" [size]="15" /> Stop
        </button>
      } @else {
        <button type="submit" class="btn btn-primary" [disabled]="form().controls.q.value === ''">
          <app-icon name="search" [size]="15" /> Search
        </button>
      }
    </form>
  `,
})
export class SearchBarComponent {
  readonly form = input.required<SearchFilter>();
  readonly running = input(false);
  readonly search = output();
  readonly stop = output();

  protected readonly scopes = SEARCH_SCOPES;
  protected readonly modes = SEARCH_MODES;
  protected readonly maxMatches = MAX_MATCHES;

  protected submit(): void {
    if (!this.running() && this.form().controls.q.value !== '') {
      this.search.emit();
    }
  }
}
