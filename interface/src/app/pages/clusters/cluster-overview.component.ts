import {
  ChangeDetectionStrategy,
  Component,
  Injector,
  computed,
  inject,
  input,
  signal,
} from '@angular/core';
import { takeUntilDestroyed, toObservable } from '@angular/core/rxjs-interop';
import { RouterLink } from '@angular/router';
import { Subject, catchError, map, of, switchMap, tap } from 'rxjs';
import { agentMessage } from '../../core/agent-message';
import { ToastService } from '../../core/toast.service';
import { IconComponent } from '../../shared/icon.component';
import { SpinnerComponent } from '../../shared/spinner.component';
import { TabBarComponent } from '../../shared/tab-bar.component';
import { ClusterHealthCardComponent } from '../brokers/cluster-health-card.component';
import { ClusterBrokersCardComponent } from './cluster-brokers-card.component';
import { ClusterConfigCardComponent } from './cluster-config-card.component';
import { ClusterConnectionCardComponent } from './cluster-connection-card.component';
import { ClusterDotComponent } from './cluster-dot.component';
import { openClusterForm } from './cluster-form-dialog.component';
import { Cluster, ClusterOverview } from './cluster.models';
import { ClusterService } from './cluster.service';
import { filterConfigs } from './config-filter';

export type OverviewTab = 'overview' | 'config';

/** One cluster: its registration and its live state as the agent reads it from Kafka. */
@Component({
  selector: 'app-cluster-overview',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [
    RouterLink,
    IconComponent,
    SpinnerComponent,
    TabBarComponent,
    ClusterDotComponent,
    ClusterConnectionCardComponent,
    ClusterBrokersCardComponent,
    ClusterConfigCardComponent,
    ClusterHealthCardComponent,
  ],
  host: { class: 'mx-auto block max-w-6xl p-6' },
  templateUrl: './cluster-overview.component.html',
})
export class ClusterOverviewComponent {
  private readonly clusters = inject(ClusterService);
  private readonly injector = inject(Injector);
  private readonly toasts = inject(ToastService);

  readonly clusterId = input.required<string>();

  readonly cluster = signal<Cluster | null>(null);
  readonly overview = signal<ClusterOverview | null>(null);
  readonly overviewError = signal<string | null>(null);
  readonly loading = signal(true);
  readonly testing = signal(false);
  readonly tab = signal<OverviewTab>('overview');
  protected readonly tabs: { id: OverviewTab; label: string }[] = [
    { id: 'overview', label: 'Overview' },
    { id: 'config', label: 'Configuration' },
  ];
  readonly configFilter = signal('');
  readonly filteredConfigs = computed(() =>
    filterConfigs(this.overview()?.configs ?? [], this.configFilter()),
  );

  /** Each new read of the live state replaces one still under way. */
  private readonly overviewReads = new Subject<string>();

  constructor() {
    this.overviewReads
      .pipe(
        switchMap((id) =>
          this.clusters.overview(id).pipe(
            map((overview) => ({ overview, error: null })),
            catchError((error: unknown) =>
              of({ overview: null, error: agentMessage(error) ?? 'Could not reach the cluster.' }),
            ),
          ),
        ),
        takeUntilDestroyed(),
      )
      .subscribe(({ overview, error }) => {
        this.overview.set(overview);
        this.overviewError.set(error);
      });

    toObservable(this.clusterId)
      .pipe(
        tap(() => {
          this.loading.set(true);
          this.refresh();
        }),
        switchMap((id) => this.clusters.get(id).pipe(catchError(() => of(null)))),
        takeUntilDestroyed(),
      )
      .subscribe((cluster) => {
        this.cluster.set(cluster);
        this.loading.set(false);
      });
  }

  refresh(): void {
    this.overview.set(null);
    this.overviewError.set(null);
    this.overviewReads.next(this.clusterId());
  }

  test(): void {
    this.testing.set(true);
    this.clusters.testExisting(this.clusterId()).subscribe({
      next: (result) => {
        this.testing.set(false);
        if (result.success) {
          this.toasts.success(
            'Connected',
            `${result.brokerCount} brokers · ${result.durationMs}ms`,
          );
          this.refresh();
        } else {
          this.toasts.error('Connection failed', result.message);
        }
      },
      error: () => this.testing.set(false),
    });
  }

  edit(): void {
    const cluster = this.cluster();
    if (!cluster) {
      return;
    }
    openClusterForm(this.injector, cluster).subscribe((saved) => {
      if (saved) {
        this.cluster.set(saved);
        this.refresh();
      }
    });
  }
}
