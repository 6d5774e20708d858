import { ChangeDetectionStrategy, Component, computed, input, output } from '@angular/core';
import { IconButtonComponent } from '../../shared/icon-button.component';
import { IconComponent } from '../../shared/icon.component';
import { SpinnerComponent } from '../../shared/spinner.component';
import { ClusterOverview } from './cluster.models';

/** The live state: ids, brokers and the controller quorum, or why they could not be read. */
@Component({
  selector: 'app-cluster-brokers-card',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [IconComponent, IconButtonComponent, SpinnerComponent],
  host: { class: 'card block p-5' },
  template: `
    <div class="flex items-center justify-between gap-3">
      <h2 class="text-[14px] font-semibold">Brokers</h2>
      <button
        app-icon-button
        class="flex h-7 w-7 cursor-pointer items-center justify-center rounded text-muted hover:bg-surface-3 hover:text-text"
        icon="refresh"
        label="Refresh"
        (click)="refresh.emit()"
      ></button>
    </div>

    @if (overview(); as live) {
      <div class="mt-3 flex flex-wrap gap-x-8 gap-y-1 text-[12px] text-muted">
        <span
          >Cluster id <span class="mono text-text">{{ live.kafkaClusterId }}</span></span
        >
        <span
          >Controller <span class="mono text-text">{{ live.controllerId ?? '—' }}</span></span
        >
        <span
          >Brokers <span class="mono text-text">{{ live.brokerCount }}</span></span
        >
      </div>

      <table class="mt-4 w-full text-[12px]" aria-label="Brokers">
        <thead class="text-left text-[11px] text-muted">
          <tr class="border-b">
            <th class="w-16 py-1.5 pr-4 font-medium">ID</th>
            <th class="w-[40%] py-1.5 pr-4 font-medium">Host</th>
            <th class="w-20 py-1.5 pr-4 text-right font-medium">Port</th>
            <th class="py-1.5 pr-4 pl-4 font-medium">Rack</th>
            <th class="py-1.5"></th>
          </tr>
        </thead>
        <tbody class="mono">
          @for (broker of live.brokers; track broker.id) {
            <tr class="border-b last:border-b-0">
              <td class="py-2 pr-4">{{ broker.id }}</td>
              <td class="py-2 pr-4 break-all">{{ broker.host }}</td>
              <td class="py-2 pr-4 text-right text-muted">{{ broker.port }}</td>
              <td class="py-2 pr-4 pl-4 text-muted">{{ broker.rack || '—' }}</td>
              <td class="py-2 text-right">
                @if (broker.controller) {
                  <span class="badge badge-accent">controller</span>
                }
              </td>
            </tr>
          }
        </tbody>
      </table>

      @if (live.controllers.length > 0) {
        <h3 class="mt-5 text-[13px] font-semibold">Controllers</h3>
        <table class="mt-2 w-full text-[12px]" aria-label="Controllers">
          <thead class="text-left text-[11px] text-muted">
            <tr class="border-b">
              <th class="w-16 py-1.5 pr-4 font-medium">ID</th>
              <th class="w-[40%] py-1.5 pr-4 font-medium">Host</th>
              <th class="w-20 py-1.5 pr-4 text-right font-medium">Port</th>
              <th class="py-1.5"></th>
            </tr>
          </thead>
          <tbody class="mono">
            @for (controller of live.controllers; track controller.id) {
              <tr class="border-b last:border-b-0">
                <td class="py-2 pr-4">{{ controller.id }}</td>
                <td class="py-2 pr-4 break-all">{{ controller.host || '—' }}</td>
                <td class="py-2 pr-4 text-right text-muted">{{ controller.port ?? '—' }}</td>
                <td class="py-2 text-right">
                  @if (controller.leader) {
                    <span class="badge badge-accent">active</span>
                  }
                </td>
              </tr>
            }
          </tbody>
        </table>
        @if (dynamicQuorum()) {
          <p class="mt-2 text-[11px] text-faint">
            This cluster bootstraps its quorum dynamically, so it doesn't publish controller
            addresses.
          </p>
        }
      }
    } @else if (error(); as message) {
      <div class="mt-3 rounded border border-danger bg-danger-soft px-3 py-2.5" role="alert">
        <p class="flex items-center gap-2 text-[13px] font-semibold text-danger">
          <app-icon name="warning" [size]="16" /> Cluster unreachable
        </p>
        <p class="mt-1 text-[12px] break-words text-muted">{{ message }}</p>
      </div>
    } @else {
      <p class="flex items-center gap-2 py-6 text-[13px] text-muted">
        <app-spinner /> Contacting brokers…
      </p>
    }
  `,
})
export class ClusterBrokersCardComponent {
  readonly overview = input<ClusterOverview | null>(null);
  readonly error = input<string | null>(null);
  readonly refresh = output();

  protected readonly dynamicQuorum = computed(() => !this.overview()?.controllers[0]?.host);
}
