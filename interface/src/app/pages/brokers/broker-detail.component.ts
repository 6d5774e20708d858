import { Dialog } from '@angular/cdk/dialog';
import { ChangeDetectionStrategy, Component, computed, inject, input, signal } from '@angular/core';
import { ConfigEntry } from '../../core/api.models';
import { ClusterConfigCardComponent } from '../clusters/cluster-config-card.component';
import { filterConfigs } from '../clusters/config-filter';
import { ConfigDialogComponent, ConfigDialogData } from '../../shared/config-dialog.component';
import { editableOverrides } from '../../shared/config-diff';
import { FailurePanelComponent } from '../../shared/failure-panel.component';
import { IconComponent } from '../../shared/icon.component';
import { RefreshButtonComponent } from '../../shared/refresh-button.component';
import { SpinnerComponent } from '../../shared/spinner.component';
import { BrokerService } from './broker.service';
import { byteSize } from './byte-size';
import { latestRead } from '../../core/latest-read';
import { GroupedPipe } from '../../shared/grouped.pipe';

/** What a reset on one broker removes: its own dynamic values, not the cluster-wide ones. */
const isOwnDynamicEntry = (entry: ConfigEntry) => entry.source === 'DYNAMIC_BROKER';

/** One broker: its role, share and disks, and its configuration with the sources of the values. */
@Component({
  selector: 'app-broker-detail',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [
    GroupedPipe,
    ClusterConfigCardComponent,
    FailurePanelComponent,
    IconComponent,
    RefreshButtonComponent,
    SpinnerComponent,
  ],
  host: { class: 'mx-auto block max-w-6xl p-6' },
  templateUrl: './broker-detail.component.html',
})
export class BrokerDetailComponent {
  readonly clusterId = input.required<string>();
  /** The route parameter, as text. */
  readonly brokerId = input.required<string>();

  private readonly service = inject(BrokerService);
  private readonly dialog = inject(Dialog);
  protected readonly id = computed(() => Number(this.brokerId()));
  protected readonly brokers = latestRead(
    () => this.clusterId(),
    (clusterId) => this.service.brokers(clusterId),
    'Could not reach the cluster.',
  );
  protected readonly config = latestRead(
    (): [string, number] => [this.clusterId(), this.id()],
    ([clusterId, id]) => this.service.config(clusterId, id),
    'Could not read the configuration.',
  );
  protected readonly broker = computed(
    () => this.brokers.value()?.find((broker) => broker.id === this.id()) ?? null,
  );
  protected readonly configFilter = signal('');
  protected readonly filteredConfigs = computed(() => {
    const entries = this.config.value();
    return entries && filterConfigs(entries, this.configFilter());
  });
  protected readonly byteSize = byteSize;

  reload(): void {
    this.brokers.reload();
    this.config.reload();
  }

  editConfig(): void {
    const entries = this.config.value();
    if (!entries) return;
    const clusterId = this.clusterId();
    const id = this.id();
    this.dialog
      .open<ConfigEntry[], ConfigDialogData>(ConfigDialogComponent, {
        data: {
          subject: `Broker ${id}`,
          overrides: editableOverrides(entries, isOwnDynamicEntry),
          noOverridesText:
            'This broker has no dynamic values of its own — add one below to override its properties file or the cluster default.',
          apply: (update) => this.service.updateConfig(clusterId, id, update),
        },
        backdropClass: 'orvek-dialog-backdrop',
      })
      .closed.subscribe((answer) => {
        if (answer) this.config.set(answer);
      });
  }
}
