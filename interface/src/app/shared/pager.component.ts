import { ChangeDetectionStrategy, Component, input, output } from '@angular/core';

/** The foot of a paged table: where the user is, and Previous / Next. Pages count from 0. */
@Component({
  selector: 'app-pager',
  changeDetection: ChangeDetectionStrategy.OnPush,
  host: { class: 'block' },
  template: `
    <footer
      class="flex items-center justify-between border-t border-border px-4 py-2.5 text-[12px] text-muted"
    >
      <span>Page {{ page() + 1 }} of {{ totalPages() }}</span>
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
          [disabled]="page() + 1 >= totalPages()"
          (click)="pageChange.emit(page() + 1)"
        >
          Next
        </button>
      </div>
    </footer>
  `,
})
export class PagerComponent {
  readonly page = input.required<number>();
  readonly totalPages = input.required<number>();
  readonly pageChange = output<number>();
}
