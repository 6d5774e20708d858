import {
  ChangeDetectionStrategy,
  Component,
  DestroyRef,
  computed,
  effect,
  inject,
  input,
  signal,
} from '@angular/core';
import { takeUntilDestroyed } from '@angular/core/rxjs-interop';
import { FormControl, ReactiveFormsModule } from '@angular/forms';
import { Router, RouterLink } from '@angular/router';
import { Subscription, debounceTime } from 'rxjs';
import { agentMessage } from '../../core/agent-message';
import { EmptyStateComponent } from '../../shared/empty-state.component';
import { IconComponent } from '../../shared/icon.component';
import { PageHeaderComponent } from '../../shared/page-header.component';
import { PagedTableComponent, PagedView } from '../../shared/paged-table.component';
import { RefreshButtonComponent } from '../../shared/refresh-button.component';
import { SearchFieldComponent } from '../../shared/search-field.component';
import { SubjectSummary } from './schema.models';
import { SchemaService } from './schema.service';
import { groupedNumber } from '../../shared/grouped.pipe';

const PAGE_SIZE = 50;
const SEARCH_SETTLE_MS = 250;

/** The subjects of a cluster's schema registry, a page at a time, with search and the global level. */
@Component({
  selector: 'app-subject-list',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [
    RouterLink,
    ReactiveFormsModule,
    EmptyStateComponent,
    IconComponent,
    PageHeaderComponent,
    PagedTableComponent,
    RefreshButtonComponent,
    SearchFieldComponent,
  ],
  host: { class: 'flex h-full min-h-[28rem] flex-col gap-4 p-6' },
  template: `
    <header app-page-header heading="Schemas" [subtitle]="summary()">
      <button app-refresh-button [busy]="loading()" (refresh)="load()"></button>
    </header>

    <label app-search-field class="w-full max-w-sm">
      <input
        type="search"
        class="input pl-9"
        placeholder="Search subjects…"
        aria-label="Search subjects"
        autocomplete="off"
        [formControl]="searchBox"
      />
    </label>

    @if (failure(); as message) {
      <section class="card flex min-h-0 flex-1 flex-col overflow-hidden">
        <app-empty-state
          icon="warning"
          title="The schema registry did not answer"
          [message]="message"
        />
      </section>
    } @else {
      <section
        app-paged-table
        [listing]="listing"
        loadingText="Loading subjects…"
        emptyIcon="topics"
        emptyTitle="No subjects found"
        [emptyMessage]="
          searchBox.value ? 'No subject matches your search.' : 'Nothing is registered yet.'
        "
      >
        <table class="w-full border-collapse text-[13px]">
          <thead class="sticky top-0 z-10 bg-surface">
            <tr class="border-b border-border text-left text-[12px] text-muted">
              <th class="px-4 py-2.5 font-medium">Subject</th>
              <th class="w-8 py-2.5"></th>
            </tr>
          </thead>
          <tbody>
            @for (row of subjects(); track row.subject) {
              <tr
                class="cursor-pointer border-b border-border last:border-b-0 hover:bg-surface-2"
                (click)="open(row)"
              >
                <td class="px-4 py-2.5">
                  <!-- The row opens on a click; the link makes it reachable from the keyboard. -->
                  <a
                    class="mono break-all text-text hover:text-accent"
                    [routerLink]="['/clusters', clusterId(), 'schemas', row.subject]"
                    (click)="$event.stopPropagation()"
                    >{{ row.subject }}</a
                  >
                </td>
                <td class="pr-3 text-faint">
                  <div class="flex justify-end">
                    <app-icon name="chevron-right" [size]="16" />
                  </div>
                </td>
              </tr>
            }
          </tbody>
        </table>
      </section>
    }
  `,
})
export class SubjectListComponent {
  readonly clusterId = input.required<string>();
  private readonly schemas = inject(SchemaService);
  private readonly router = inject(Router);

  protected readonly searchBox = new FormControl('', { nonNullable: true });
  readonly subjects = signal<SubjectSummary[] | null>(null);
  readonly total = signal(0);
  readonly page = signal(0);
  readonly loading = signal(false);
  readonly failure = signal<string | null>(null);
  readonly globalLevel = signal<string | null>(null);
  private pending?: Subscription;
  protected readonly summary = computed(() => {
    const count = `${groupedNumber(this.total())} subject${this.total() === 1 ? '' : 's'}`;
    const level = this.globalLevel();
    return level ? `${count} · global compatibility ${level}` : count;
  });
  protected readonly listing: PagedView = {
    loading: () => this.loading(),
    loaded: () => this.subjects() !== null,
    items: () => this.subjects() ?? [],
    page: () => this.page(),
    total: () => this.total(),
    size: () => PAGE_SIZE,
    setPage: (page) => {
      this.page.set(page);
      this.load();
    },
  };

  constructor() {
    effect(() => {
      this.clusterId();
      this.page.set(0);
      this.load();
      this.schemas.level(this.clusterId(), null).subscribe({
        next: (level) => this.globalLevel.set(level.compatibility),
        error: () => this.globalLevel.set(null),
      });
    });
    this.searchBox.valueChanges
      .pipe(debounceTime(SEARCH_SETTLE_MS), takeUntilDestroyed(inject(DestroyRef)))
      .subscribe(() => {
        this.page.set(0);
        this.load();
      });
  }

  /** The latest page asked for wins: an earlier answer still on its way is dropped. */
  load(): void {
    this.pending?.unsubscribe();
    this.loading.set(true);
    this.pending = this.schemas
      .subjects(this.clusterId(), this.searchBox.value.trim(), this.page(), PAGE_SIZE)
      .subscribe({
        next: (result) => {
          this.subjects.set(result.content);
          this.total.set(result.totalElements);
          this.failure.set(null);
          this.loading.set(false);
        },
        error: (error: unknown) => {
          this.failure.set(agentMessage(error) ?? 'The agent could not list the subjects.');
          this.loading.set(false);
        },
      });
  }

  open(row: SubjectSummary): void {
    this.router.navigate(['/clusters', this.clusterId(), 'schemas', row.subject]);
  }
}
