import { ChangeDetectionStrategy, Component, input, output } from '@angular/core';
import { ReactiveFormsModule } from '@angular/forms';
import { IconComponent } from '../../../shared/icon.component';
import { SpinnerComponent } from '../../../shared/spinner.component';
import { BROWSE_POSITIONS } from '../message.models';
import { BrowseFilter } from './browse-filter';

/** Start position, partition, offset or time, and limit; Load and the live toggle. */
@Component({
  selector: 'app-message-filter-bar',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [ReactiveFormsModule, IconComponent, SpinnerComponent],
  host: { class: 'card block p-3' },
  template: `
    <form class="flex flex-wrap items-end gap-3" [formGroup]="form()" (ngSubmit)="submit()">
      <div>
        <label class="field-label" for="m-pos">From</label>
        <select id="m-pos" class="select w-40" formControlName="position">
          @for (position of positions; track position) {
            <option [value]="position">{{ position }}</option>
          }
        </select>
      </div>
      <div>
        <label class="field-label" for="m-part">Partition</label>
        <input
          id="m-part"
          class="input mono w-28"
          type="number"
          min="0"
          placeholder="all"
          formControlName="partition"
        />
      </div>
      @if (showOffset()) {
        <div>
          <label class="field-label" for="m-off">Offset</label>
          <input
            id="m-off"
            class="input mono w-32"
            type="number"
            min="0"
            formControlName="offset"
          />
        </div>
      }
      @if (showTimestamp()) {
        <div>
          <label class="field-label" for="m-ts">Timestamp</label>
          <input id="m-ts" class="input w-52" type="datetime-local" formControlName="timestamp" />
        </div>
      }
      <div>
        <label class="field-label" for="m-lim">Limit</label>
        <input
          id="m-lim"
          class="input mono w-24"
          type="number"
          min="1"
          max="500"
          placeholder="1–500"
          title="1–500; empty reads 100"
          formControlName="limit"
        />
      </div>
      <button type="submit" class="btn btn-primary" [disabled]="loading() || live()">
        @if (loading()) {
          <app-spinner [size]="14" />
        } @else {
          <app-icon name="search" [size]="15" />
        }
        Load
      </button>
      @if (live()) {
        <button type="button" class="btn btn-danger" (click)="toggleLive.emit()">
          <app-icon name="pause" [size]="15" /> Stop
        </button>
      } @else {
        <button type="button" class="btn btn-ghost" (click)="toggleLive.emit()">
          <app-icon name="play" [size]="15" /> Live tail
        </button>
      }
    </form>
  `,
})
export class MessageFilterBarComponent {
  readonly form = input.required<BrowseFilter>();
  readonly loading = input(false);
  readonly live = input(false);
  readonly load = output();
  readonly toggleLive = output();

  protected readonly positions = BROWSE_POSITIONS;

  /** Hidden fields keep their values; only the shown ones matter for the read. */
  protected showOffset(): boolean {
    return this.form().controls.position.value === 'OFFSET';
  }

  protected showTimestamp(): boolean {
    return this.form().controls.position.value === 'TIMESTAMP';
  }

  protected submit(): void {
    if (!this.loading() && !this.live()) {
      this.load.emit();
    }
  }
}
