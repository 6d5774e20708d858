import {
  ChangeDetectionStrategy,
  Component,
  ElementRef,
  computed,
  input,
  output,
  viewChild,
} from '@angular/core';
import { EmptyStateComponent } from '../../../shared/empty-state.component';
import { SpinnerComponent } from '../../../shared/spinner.component';
import { MessageRecord, recordId } from '../message.models';
import { steppedIndex } from './list-keys';
import { ListRow, toListRow } from './list-row';
import { GroupedPipe } from '../../../shared/grouped.pipe';

/**
 * The records in display order, one row each; a click selects, and the arrow keys, Home and End
 * move the selection. Only the selected row is in the tab order, so Tab passes the list at once.
 */
@Component({
  selector: 'app-message-list',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [GroupedPipe, EmptyStateComponent, SpinnerComponent],
  // Rows out of sight skip layout and paint: a busy live list redraws only what shows.
  styles: `
    .row {
      content-visibility: auto;
      contain-intrinsic-size: auto 35px;
    }
  `,
  template: `
    <div
      class="flex shrink-0 items-center justify-between border-b px-3 py-2 text-[12px] text-muted"
    >
      <span>{{ records().length | grouped }} record{{ records().length === 1 ? '' : 's' }}</span>
      @if (truncated()) {
        <span class="badge badge-neutral">limit reached</span>
      }
    </div>
    <div #rowsHost class="min-h-0 flex-1 overflow-auto" (keydown)="step($event)">
      @if (loading() && !loadedOnce()) {
        <div class="flex items-center justify-center gap-2 py-10 text-[13px] text-muted">
          <app-spinner [size]="18" /> Reading messages…
        </div>
      } @else if (records().length === 0) {
        <app-empty-state
          icon="messages"
          [title]="shownEmptyTitle()"
          [message]="shownEmptyMessage()"
        />
      } @else {
        @for (row of rows(); track row.id) {
          <button
            type="button"
            class="row flex w-full cursor-pointer items-center gap-3 border-b px-3 py-2 text-left hover:bg-surface-2"
            [class.bg-surface-2]="row.id === selectedId()"
            [attr.aria-current]="row.id === selectedId() ? 'true' : null"
            [tabIndex]="$index === tabStop() ? 0 : -1"
            (click)="select.emit(row.record)"
          >
            <span class="mono shrink-0 text-[11px] text-faint">{{ row.place }}</span>
            <span class="mono min-w-0 flex-1 truncate text-[12px] text-text">
              @if (row.key !== null) {
                <span class="text-accent">{{ row.key }}</span>{{ ' · ' }}
              }
              {{ row.preview }}
            </span>
            <span class="mono shrink-0 text-[11px] text-faint">{{ row.clock }}</span>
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
  /** The empty panel's words; the browse wording when not given. */
  readonly emptyTitle = input<string>();
  readonly emptyMessage = input<string>();
  protected readonly shownEmptyTitle = computed(() => this.emptyTitle() ?? 'No messages');
  protected readonly shownEmptyMessage = computed(
    () =>
      this.emptyMessage() ??
      "No records were read for the selected range. Try 'Earliest', a different partition, or produce some messages.",
  );
  readonly select = output<MessageRecord>();

  // Records stay the same objects while they are listed, so each row is built once.
  private readonly rowCache = new WeakMap<MessageRecord, ListRow>();
  protected readonly rows = computed(() => this.records().map((record) => this.rowFor(record)));
  protected readonly selectedId = computed(() => {
    const selected = this.selected();
    return selected === null ? null : recordId(selected);
  });

  protected readonly selectedIndex = computed(() =>
    this.rows().findIndex((row) => row.id === this.selectedId()),
  );
  /** The one row Tab lands on: the selected one, else the first. */
  protected readonly tabStop = computed(() => Math.max(this.selectedIndex(), 0));
  private readonly rowsHost = viewChild.required<ElementRef<HTMLElement>>('rowsHost');

  protected step(event: KeyboardEvent): void {
    const next = steppedIndex(event.key, this.selectedIndex(), this.rows().length);
    if (next === null) return;
    event.preventDefault();
    this.select.emit(this.rows()[next].record);
    this.rowsHost().nativeElement.querySelectorAll<HTMLElement>('.row')[next]?.focus();
  }

  private rowFor(record: MessageRecord): ListRow {
    let row = this.rowCache.get(record);
    if (row === undefined) {
      row = toListRow(record);
      this.rowCache.set(record, row);
    }
    return row;
  }
}
