import { ChangeDetectionStrategy, Component, input } from '@angular/core';
import { ReactiveFormsModule } from '@angular/forms';
import { WriteOptionsForm } from './write-options';

/** Keep partitions, keep timestamps and the rate, for an import or a copy. */
@Component({
  selector: 'app-write-options',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [ReactiveFormsModule],
  host: { class: 'flex flex-wrap items-end gap-4' },
  template: `
    <ng-container [formGroup]="form()">
      <label class="flex h-9 items-center gap-2 text-[13px]">
        <input type="checkbox" formControlName="keepPartition" /> Keep partitions
      </label>
      <label class="flex h-9 items-center gap-2 text-[13px]">
        <input type="checkbox" formControlName="keepTimestamps" /> Keep timestamps
      </label>
      <div>
        <label class="field-label" [for]="idPrefix() + '-rate'">Rate (records/s)</label>
        <input
          [id]="idPrefix() + '-rate'"
          class="input mono w-32"
          type="number"
          min="1"
          placeholder="no limit"
          formControlName="rate"
        />
      </div>
    </ng-container>
  `,
})
export class WriteOptionsComponent {
  readonly form = input.required<WriteOptionsForm>();
  readonly idPrefix = input.required<string>();
}
