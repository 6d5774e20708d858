import { ChangeDetectionStrategy, Component, Injector, inject, signal } from '@angular/core';
import { takeUntilDestroyed } from '@angular/core/rxjs-interop';
import { FormControl, ReactiveFormsModule } from '@angular/forms';
import { Router } from '@angular/router';
import { debounceTime, distinctUntilChanged, skip, startWith } from 'rxjs';
import { ToastService } from '../../core/toast.service';
import { EmptyStateComponent } from '../../shared/empty-state.component';
import { IconComponent } from '../../shared/icon.component';
import { SearchFieldComponent } from '../../shared/search-field.component';
import { SpinnerComponent } from '../../shared/spinner.component';
import { ClusterCardComponent } from './cluster-card.component';
import { ClusterListStore } from './cluster-list.store';
import { Cluster } from './cluster.models';
import { ClusterService } from './cluster.service';

export const SEARCH_DEBOUNCE_MS = 250;

/** The start page: registered clusters as cards, searchable, each opened, tested, edited or deleted. */
@Component({
  selector: 'app-cluster-list',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [
    ReactiveFormsModule,
    IconComponent,
    SearchFieldComponent,
    SpinnerComponent,
    EmptyStateComponent,
    ClusterCardComponent,
  ],
  host: { class: 'mx-auto block max-w-6xl p-6' },
  templateUrl: './cluster-list.component.html',
})
export class ClusterListComponent {
  protected readonly store = inject(ClusterListStore);
  private readonly clusters = inject(ClusterService);
  /**
   * For the dialogs (the confirmation, the form), whose code is fetched at first use: the start page
   * opens none before a click, and that code would be a sixth of what it loads before its first card.
   */
  private readonly injector = inject(Injector);
  private readonly toasts = inject(ToastService);
  private readonly router = inject(Router);

  /** Starts with the store's term, so the box shows the filter the list is under. */
  readonly search = new FormControl(this.store.search(), { nonNullable: true });
  readonly testingId = signal<string | null>(null);

  constructor() {
    this.store.load();
    this.search.valueChanges
      .pipe(
        debounceTime(SEARCH_DEBOUNCE_MS),
        // Seeded with the shown term so retyping it after a pause sends nothing new.
        startWith(this.search.value),
        distinctUntilChanged(),
        skip(1),
        takeUntilDestroyed(),
      )
      .subscribe((term) => this.store.setSearch(term.trim()));
  }

  open(cluster: Cluster): void {
    void this.router.navigate(['/clusters', cluster.id, 'overview']);
  }

  openAdd(): void {
    void this.openForm();
  }

  openEdit(cluster: Cluster): void {
    void this.openForm(cluster);
  }

  async confirmDelete(cluster: Cluster): Promise<void> {
    const { ConfirmService } = await import('../../shared/confirm.service');
    const confirmed = await this.injector.get(ConfirmService).confirm({
      title: `Delete “${cluster.name}”?`,
      message: 'This removes the connection from Orvek. The Kafka cluster itself is not affected.',
      confirmLabel: 'Delete',
      danger: true,
    });
    if (!confirmed) {
      return;
    }
    this.clusters.delete(cluster.id).subscribe({
      next: () => {
        this.store.removeLocal(cluster.id);
        this.toasts.success('Cluster deleted', cluster.name);
      },
      // The request stages have told the user; the card stays.
      error: () => undefined,
    });
  }

  test(cluster: Cluster): void {
    this.testingId.set(cluster.id);
    this.clusters.testExisting(cluster.id).subscribe({
      next: (result) => {
        this.testingId.set(null);
        if (result.success) {
          this.toasts.success(
            `${cluster.name}: connected`,
            `${result.brokerCount} brokers · ${result.durationMs}ms`,
          );
        } else {
          this.toasts.error(`${cluster.name}: connection failed`, result.message);
        }
      },
      error: () => this.testingId.set(null),
    });
  }

  private async openForm(cluster?: Cluster): Promise<void> {
    const { openClusterForm } = await import('./cluster-form-dialog.component');
    openClusterForm(this.injector, cluster).subscribe((saved) => {
      if (saved) {
        this.store.upsertLocal(saved);
      }
    });
  }
}
