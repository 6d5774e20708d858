import { ChangeDetectionStrategy, Component, computed, inject, input } from '@angular/core';
import { RouterLink } from '@angular/router';
import { FailurePanelComponent } from '../../shared/failure-panel.component';
import { IconButtonComponent } from '../../shared/icon-button.component';
import { SpinnerComponent } from '../../shared/spinner.component';
import { ClusterHealth, problems } from './broker.models';
import { BrokerService } from './broker.service';
import { latestRead } from '../../core/latest-read';
import { GroupedPipe } from '../../shared/grouped.pipe';
import { LocalTimePipe } from '../../shared/local-time.pipe';

/** Colour of a figure: success at zero, the problem's own severity otherwise. */
function tone(count: number, severity: 'warn' | 'danger'): string {
  return count === 0 ? 'text-success' : severity === 'danger' ? 'text-danger' : 'text-warn';
}

/** The cluster's health at a glance; each partition figure opens the list of those partitions. */
@Component({
  selector: 'app-cluster-health-card',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [
    LocalTimePipe,
    GroupedPipe,
    RouterLink,
    FailurePanelComponent,
    IconButtonComponent,
    SpinnerComponent,
  ],
  host: { class: 'card block p-5' },
  template: `
    <div class="flex items-center justify-between gap-3">
      <h2 class="text-[14px] font-semibold">Health</h2>
      <div class="flex items-center gap-2">
        @if (health.value(); as h) {
          <span class="text-[11px] text-faint">checked {{ h.checkedAt | localTime: 'clock' }}</span>
        }
        <button
          app-icon-button
          class="flex h-7 w-7 cursor-pointer items-center justify-center rounded text-muted hover:bg-surface-3 hover:text-text"
          icon="refresh"
          label="Refresh health"
          (click)="health.reload()"
        ></button>
      </div>
    </div>

    @if (health.value(); as h) {
      <div class="mt-3 grid grid-cols-2 gap-3 sm:grid-cols-5">
        <a
          class="rounded border px-3 py-2.5 hover:bg-surface-2"
          [routerLink]="['/clusters', clusterId(), 'brokers']"
        >
          <p class="text-[11px] text-muted">Brokers online</p>
          <p class="mono mt-1 text-[20px]" [class]="brokersTone()">
            {{ h.onlineBrokers
            }}<span class="text-[13px] text-faint"> / {{ h.expectedBrokers }}</span>
          </p>
        </a>
        @for (figure of figures(); track figure.slug) {
          <a
            class="rounded border px-3 py-2.5 hover:bg-surface-2"
            [routerLink]="['/clusters', clusterId(), 'health', figure.slug]"
          >
            <p class="text-[11px] text-muted">{{ figure.label }}</p>
            <p class="mono mt-1 text-[20px]" [class]="figure.tone">{{ figure.count | grouped }}</p>
          </a>
        }
      </div>
      <p class="mt-3 text-[12px] text-muted">
        {{ h.partitions | grouped }} partitions · controller
        <span class="mono text-text">{{ h.controllerId ?? '—' }}</span>
        @if (h.quorum; as q) {
          · quorum epoch <span class="mono text-text">{{ q.leaderEpoch }}</span> · voter lag
          @for (voter of q.voters; track voter.id; let last = $last) {
            <span
              class="mono"
              [class.text-warn]="voter.lag > 0"
              [class.text-text]="voter.lag === 0"
            >
              {{ voter.id }}: {{ voter.lag | grouped }}{{ last ? '' : ',' }}
            </span>
          }
        }
      </p>
    } @else if (health.error(); as message) {
      <app-failure-panel class="mt-3" [message]="message" />
    } @else {
      <p class="flex items-center gap-2 py-6 text-[13px] text-muted">
        <app-spinner /> Checking health…
      </p>
    }
  `,
})
export class ClusterHealthCardComponent {
  readonly clusterId = input.required<string>();

  private readonly service = inject(BrokerService);
  protected readonly health = latestRead(
    () => this.clusterId(),
    (clusterId) => this.service.health(clusterId),
    'Could not reach the cluster.',
  );
  protected readonly figures = computed(() => {
    const health = this.health.value();
    return health === null ? [] : problems.map((p) => figure(health, p));
  });
  protected readonly brokersTone = computed(() => {
    const h = this.health.value();
    return h && h.onlineBrokers < h.expectedBrokers ? 'text-danger' : 'text-success';
  });
}

function figure(health: ClusterHealth, problem: (typeof problems)[number]) {
  const count = problem.count(health);
  return { slug: problem.slug, label: problem.label, count, tone: tone(count, problem.severity) };
}
