import { ChangeDetectionStrategy, Component, computed, input } from '@angular/core';
import { Cluster } from './cluster.models';
import { connectionRows, credentialBadges } from './connection-details';
import { LocalTimePipe } from '../../shared/local-time.pipe';

/** The registration: how the agent connects, when it was added, which credentials it holds. */
@Component({
  selector: 'app-cluster-connection-card',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [LocalTimePipe],
  host: { class: 'card block p-5' },
  template: `
    <h2 class="text-[14px] font-semibold">Connection</h2>
    <dl class="mt-2 grid gap-x-8 sm:grid-cols-2">
      @for (row of rows(); track row.label) {
        <div class="flex min-w-0 items-baseline justify-between gap-4 border-b py-2">
          <dt class="shrink-0 text-[12px] text-muted">{{ row.label }}</dt>
          <dd class="mono min-w-0 truncate text-[13px]" [title]="row.value">{{ row.value }}</dd>
        </div>
      }
      <div class="flex min-w-0 items-baseline justify-between gap-4 border-b py-2">
        <dt class="shrink-0 text-[12px] text-muted">Cluster added on</dt>
        <dd class="min-w-0 text-right text-[13px]">
          {{ cluster().createdAt | localTime: 'medium' }}
          @if (cluster().createdBy) {
            <span class="text-faint">by {{ cluster().createdBy }}</span>
          }
        </dd>
      </div>
    </dl>
    @if (badges().length > 0) {
      <div class="mt-4 flex flex-wrap gap-2">
        @for (badge of badges(); track badge) {
          <span class="badge badge-success">{{ badge }}</span>
        }
      </div>
    }
  `,
})
export class ClusterConnectionCardComponent {
  readonly cluster = input.required<Cluster>();
  protected readonly rows = computed(() => connectionRows(this.cluster()));
  protected readonly badges = computed(() => credentialBadges(this.cluster()));
}
