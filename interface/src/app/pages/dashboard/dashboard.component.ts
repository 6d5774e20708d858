import { ChangeDetectionStrategy, Component } from '@angular/core';
import { RouterLink } from '@angular/router';
import { EmptyStateComponent } from '../../shared/empty-state.component';

/** Placeholder until the dashboard has content of its own. */
@Component({
  selector: 'app-dashboard',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [RouterLink, EmptyStateComponent],
  host: { class: 'mx-auto block max-w-5xl p-6' },
  template: `
    <header class="mb-6">
      <h1 class="text-[20px] font-semibold tracking-tight">Dashboard</h1>
      <p class="text-[13px] text-muted">
        Cluster health, live metrics, lag and alerts at a glance.
      </p>
    </header>
    <div class="card">
      <app-empty-state
        icon="dashboard"
        title="Dashboard arrives in the next milestone"
        message="Broker health, consumer lag, throughput charts, and recent activity will land here. For now, connect a cluster and start browsing."
      >
        <a class="btn btn-primary" routerLink="/clusters">Go to clusters</a>
      </app-empty-state>
    </div>
  `,
})
export class DashboardComponent {}
