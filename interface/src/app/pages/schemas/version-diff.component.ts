import {
  ChangeDetectionStrategy,
  Component,
  ElementRef,
  afterRenderEffect,
  computed,
  input,
  viewChild,
} from '@angular/core';
import { renderContent } from '../messages/json-viewer/rendered-content';
import { lineDiff } from './line-diff';
import { SchemaVersion } from './schema.models';

/** Two versions' schema texts, as the schema viewer shows them, line by line with what changed. */
@Component({
  selector: 'app-version-diff',
  changeDetection: ChangeDetectionStrategy.OnPush,
  host: { class: 'flex min-h-0 flex-col' },
  template: `
    <p class="mono shrink-0 border-b px-3 py-1.5 text-[11px] text-muted">
      version {{ older().version }} → version {{ newer().version }} ·
      <span class="text-danger">−{{ removed() }}</span>
      <span class="text-success">+{{ added() }}</span>
      @if (removed() + added() === 0) {
        · the texts are the same
      }
    </p>
    <div
      #rows
      class="mono relative min-h-0 flex-1 overflow-auto text-[12px] leading-[1.6]"
      role="table"
      [attr.aria-label]="'Changes from version ' + older().version + ' to ' + newer().version"
    >
      @for (line of lines(); track $index) {
        <div
          class="flex"
          role="row"
          [attr.data-change]="line.kind === 'same' ? null : ''"
          [class.bg-danger-soft]="line.kind === 'removed'"
          [class.bg-success-soft]="line.kind === 'added'"
        >
          <span role="cell" class="w-10 shrink-0 pr-2 text-right text-faint select-none">{{
            line.before
          }}</span>
          <span role="cell" class="w-10 shrink-0 pr-2 text-right text-faint select-none">{{
            line.after
          }}</span>
          <span
            role="cell"
            class="w-5 shrink-0 text-center select-none"
            [class.text-danger]="line.kind === 'removed'"
            [class.text-success]="line.kind === 'added'"
            [attr.aria-label]="line.kind === 'same' ? null : line.kind"
            >{{ line.kind === 'removed' ? '−' : line.kind === 'added' ? '+' : '' }}</span
          >
          <span role="cell" class="min-w-0 flex-1 pr-3 break-all whitespace-pre-wrap">{{
            line.text
          }}</span>
        </div>
      }
    </div>
  `,
})
export class VersionDiffComponent {
  private readonly rows = viewChild.required<ElementRef<HTMLElement>>('rows');
  readonly older = input.required<SchemaVersion>();
  readonly newer = input.required<SchemaVersion>();

  readonly lines = computed(() =>
    lineDiff(
      renderContent(this.older().schema, 'auto').text,
      renderContent(this.newer().schema, 'auto').text,
    ),
  );
  readonly removed = computed(() => this.lines().filter((l) => l.kind === 'removed').length);
  readonly added = computed(() => this.lines().filter((l) => l.kind === 'added').length);

  constructor() {
    // The first change is what the reader came for; a long schema would hide it below the fold.
    afterRenderEffect(() => {
      this.lines();
      const rows = this.rows().nativeElement;
      const first = rows.querySelector<HTMLElement>('[data-change]');
      rows.scrollTop = first === null ? 0 : first.offsetTop - rows.clientHeight / 3;
    });
  }
}
