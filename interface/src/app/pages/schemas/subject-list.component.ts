import { DecimalPipe } from '@angular/common';
import {
  ChangeDetectionStrategy,
  Component,
  DestroyRef,
  effect,
  inject,
  input,
  signal,
} from '@angular/core';
import { takeUntilDestroyed } from '@angular/core/rxjs-interop';
import { FormControl, ReactiveFormsModule } from '@angular/forms';
import { Router } from '@angular/router';
import { debounceTime } from 'rxjs';
import { agentMessage } from '../../core/agent-message';
import { EmptyStateComponent } from '../../shared/empty-state.component';
import { IconComponent } from '../../shared/icon.component';
import { PagerComponent } from '../../shared/pager.component';
import { SearchFieldComponent } from '../../shared/search-field.component';
import { SpinnerComponent } from '../../shared/spinner.component';
import { SubjectSummary } from './schema.models';
import { SchemaService } from './schema.service';

const PAGE_SIZE = 50;
const SEARCH_SETTLE_MS = 250;

/** The subjects of a cluster's schema registry, a page at a time, with search and the global level. */
@Component({
  selector: 'app-subject-list',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [
    DecimalPipe,
    ReactiveFormsModule,
    EmptyStateComponent,
    IconComponent,
    PagerComponent,
    SearchFieldComponent,
    SpinnerComponent,
  ],
  host: { class: 'flex h-full min-h-[28rem] flex-col gap-4 p-6' },
  template: `
    <header class="flex items-start justify-between gap-4">
      <div>
        <h1 class="text-[20px] font-semibold tracking-tight">Schemas</h1>
        <p class="text-[13px] text-muted">
          {{ total() | number }} subject{{ total() === 1 ? '' : 's' }}
          @if (globalLevel(); as level) {
            · global compatibility <span class="mono text-text">{{ level }}</span>
          }
        </p>
      </div>
      <button type="button" class="btn btn-subtle" [disabled]="loading()" (click)="load()">
        <app-icon name="refresh" [size]="15" /> Refresh
      </button>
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

    <section class="card flex min-h-0 flex-1 flex-col overflow-hidden">
      @if (loading() && subjects() === null) {
        <div class="flex flex-1 items-center justify-center gap-2 text-[13px] text-muted">
          <app-spinner /> Loading subjects…
        </div>
      } @else if (failure(); as message) {
        <app-empty-state
          icon="warning"
          title="The schema registry did not answer"
          [message]="message"
        />
      } @else if ((subjects() ?? []).length === 0) {
        <app-empty-state
          icon="topics"
          title="No subjects found"
          [message]="
            searchBox.value ? 'No subject matches your search.' : 'Nothing is registered yet.'
          "
        />
      } @else {
        <div class="min-h-0 flex-1 overflow-auto">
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
                  <td class="mono px-4 py-2.5 break-all">{{ row.subject }}</td>
                  <td class="pr-3 text-faint">
                    <div class="flex justify-end">
                      <app-icon name="chevron-right" [size]="16" />
                    </div>
                  </td>
                </tr>
              }
            </tbody>
          </table>
        </div>
        <footer
          app-pager
          [page]="page()"
          [total]="total()"
          [size]="size"
          (pageChange)="page.set($event); load()"
        ></footer>
      }
    </section>
  `,
})
export class SubjectListComponent {
  readonly clusterId = input.required<string>();
  private readonly schemas = inject(SchemaService);
  private readonly router = inject(Router);

  protected readonly size = PAGE_SIZE;
  protected readonly searchBox = new FormControl('', { nonNullable: true });
  readonly subjects = signal<SubjectSummary[] | null>(null);
  readonly total = signal(0);
  readonly page = signal(0);
  readonly loading = signal(false);
  readonly failure = signal<string | null>(null);
  readonly globalLevel = signal<string | null>(null);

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

  load(): void {
    this.loading.set(true);
    this.schemas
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
