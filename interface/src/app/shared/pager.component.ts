import { ChangeDetectionStrategy, Component, computed, input, output } from '@angular/core';

/** The footer of a paged table: "Page n of m" with Previous and Next; pages count from 0. */
@Component({
  selector: 'footer[app-pager]',
  changeDetection: ChangeDetectionStrategy.OnPush,
  host: {
    class:
      'flex items-center justify-between border-t border-border px-4 py-2.5 text-[12px] text-muted',
  },
  template: `
    <span>Page {{ page() + 1 }} of {{ pageCount() }}</span>
    <div class="flex gap-2">
      <button
        type="button"
        class="btn btn-subtle btn-sm"
        [disabled]="page() === 0"
        (click)="pageChange.emit(page() - 1)"
      >
        Previous
      </button>
      <button
        type="button"
        class="btn btn-subtle btn-sm"
        [disabled]="page() + 1 >= pageCount()"
        (click)="pageChange.emit(page() + 1)"
      >
        Next
      </button>
    </div>
  `,
})
export class PagerComponent {
  readonly page = input.required<number>();
  readonly total = input.required<number>();
  readonly size = input.required<number>();
  readonly pageChange = output<number>();

  protected readonly pageCount = computed(() => Math.max(1, Math.ceil(this.total() / this.size())));
}
