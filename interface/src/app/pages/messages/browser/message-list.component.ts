import { DatePipe, DecimalPipe } from '@angular/common';
import { ChangeDetectionStrategy, Component, input, output } from '@angular/core';
import { EmptyStateComponent } from '../../../shared/empty-state.component';
import { SpinnerComponent } from '../../../shared/spinner.component';
import { MessageRecord, recordId } from '../message.models';

/** A row shows at most this much of a value; the ellipsis cuts it anyway. */
const ROW_PREVIEW_CHARS = 240;

/** The records in display order, one row each; a click selects. */
@Component({
  selector: 'app-message-list',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [DatePipe, DecimalPipe, EmptyStateComponent, SpinnerComponent],
  template: `
    <div
      class="flex shrink-0 items-center justify-between border-b px-3 py-2 text-[12px] text-muted"
    >
      <span>{{ records().length | number }} records</span>
      @if (truncated()) {
        <span class="badge badge-neutral">limit reached</span>
      }
    </div>
    <div class="min-h-0 flex-1 overflow-auto">
      @if (loading() && !loadedOnce()) {
        <div class="flex items-center justify-center gap-2 py-10 text-[13px] text-muted">
          <app-spinner [size]="18" /> Reading messages…
        </div>
      } @else if (records().length === 0) {
        <app-empty-state
          icon="messages"
          title="No messages"
          message="No records were read for the selected range. Try 'Earliest', a different partition, or produce some messages."
        />
      } @else {
        @for (record of records(); track rowId(record)) {
          <button
            type="button"
            class="flex w-full cursor-pointer items-center gap-3 border-b px-3 py-2 text-left hover:bg-surface-2"
            [class.bg-surface-2]="isSelected(record)"
            [attr.aria-current]="isSelected(record) ? 'true' : null"
            (click)="select.emit(record)"
          >
            <span class="mono shrink-0 text-[11px] text-faint"
              >{{ record.partition }}:{{ record.offset }}</span
            >
            <span class="mono min-w-0 flex-1 truncate text-[12px] text-text">
              @if (record.key) {
                <span class="text-accent">{{ record.key }}</span>{{ ' · ' }}
              }
              {{ preview(record.value) }}
            </span>
            <span class="mono shrink-0 text-[11px] text-faint">{{
              record.timestamp | date: 'HH:mm:ss'
            }}</span>
          </button>
        }
      }
    </div>
  `,
})
export class MessageListComponent {
  readonly records = input.required<MessageRecord[]>();
  readonly selected = input<MessageRecord | null>(null);
  readonly truncated = input(false);
  readonly loading = input(false);
  readonly loadedOnce = input(false);
  readonly select = output<MessageRecord>();

  protected readonly rowId = recordId;

  protected isSelected(record: MessageRecord): boolean {
    const selected = this.selected();
    return selected !== null && recordId(selected) === recordId(record);
  }

  protected preview(value: string | null): string {
    return value === null ? '' : value.slice(0, ROW_PREVIEW_CHARS);
  }
}
