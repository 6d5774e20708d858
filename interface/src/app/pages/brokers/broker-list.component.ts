import { ChangeDetectionStrategy, Component, computed, inject, input } from '@angular/core';
import { Router, RouterLink } from '@angular/router';
import { FailurePanelComponent } from '../../shared/failure-panel.component';
import { IconComponent } from '../../shared/icon.component';
import { PageHeaderComponent } from '../../shared/page-header.component';
import { RefreshButtonComponent } from '../../shared/refresh-button.component';
import { SpinnerComponent } from '../../shared/spinner.component';
import { BrokerSummary } from './broker.models';
import { BrokerService } from './broker.service';
import { byteSize } from './byte-size';
import { latestRead } from '../../core/latest-read';
import { GroupedPipe } from '../../shared/grouped.pipe';

/** Every broker of a cluster: address, role, its share of the partitions, its disks and whether it runs. */
@Component({
  selector: 'app-broker-list',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [
    GroupedPipe,
    RouterLink,
    FailurePanelComponent,
    IconComponent,
    PageHeaderComponent,
    RefreshButtonComponent,
    SpinnerComponent,
  ],
  host: { class: 'mx-auto block max-w-6xl p-6' },
  templateUrl: './broker-list.component.html',
})
export class BrokerListComponent {
  readonly clusterId = input.required<string>();

  private readonly service = inject(BrokerService);
  private readonly router = inject(Router);
  protected readonly brokers = latestRead(
    () => this.clusterId(),
    (clusterId) => this.service.brokers(clusterId),
    'Could not reach the cluster.',
  );
  /** "2 of 3 online", once the brokers are known. */
  protected readonly onlineSummary = computed(() => {
    const list = this.brokers.value();
    return list && `${list.filter((broker) => broker.online).length} of ${list.length} online`;
  });
  /** The disk bars are drawn against the broker that uses the most. */
  private readonly largest = computed(() =>
    Math.max(0, ...(this.brokers.value() ?? []).map((broker) => broker.totalBytes ?? 0)),
  );
  protected readonly byteSize = byteSize;

  open(broker: BrokerSummary): void {
    this.router.navigate(['/clusters', this.clusterId(), 'brokers', broker.id]);
  }

  protected diskShare(broker: BrokerSummary): number {
    const largest = this.largest();
    return largest === 0 || broker.totalBytes === null ? 0 : (broker.totalBytes / largest) * 100;
  }
}
