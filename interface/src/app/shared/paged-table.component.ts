import { ChangeDetectionStrategy, Component, input } from '@angular/core';
import { EmptyStateComponent } from './empty-state.component';
import { PagerComponent } from './pager.component';
import { SpinnerComponent } from './spinner.component';

/** The part of a paged list store (see withPagedListing) that its table shows. */
export interface PagedView {
  loading(): boolean;
  loaded(): boolean;
  items(): readonly unknown[];
  page(): number;
  total(): number;
  size(): number;
  setPage(page: number): void;
}

/**
 * A paged list's card: a spinner until the first page arrives, the empty state when there is
 * nothing, else the projected table and the pager under it.
 */
@Component({
  selector: 'section[app-paged-table]',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [EmptyStateComponent, PagerComponent, SpinnerComponent],
  host: { class: 'card flex min-h-0 flex-1 flex-col overflow-hidden' },
  template: `
    @if (listing().loading() && !listing().loaded()) {
      <div class="flex flex-1 items-center justify-center gap-2 text-[13px] text-muted">
        <app-spinner /> {{ loadingText() }}
      </div>
    } @else if (listing().items().length === 0) {
      <app-empty-state [icon]="emptyIcon()" [title]="emptyTitle()" [message]="emptyMessage()" />
    } @else {
      <div class="min-h-0 flex-1 overflow-auto"><ng-content /></div>
      <footer
        app-pager
        [page]="listing().page()"
        [total]="listing().total()"
        [size]="listing().size()"
        (pageChange)="listing().setPage($event)"
      ></footer>
    }
  `,
})
export class PagedTableComponent {
  readonly listing = input.required<PagedView>();
  readonly loadingText = input.required<string>();
  readonly emptyIcon = input.required<string>();
  readonly emptyTitle = input.required<string>();
  readonly emptyMessage = input.required<string>();
}
