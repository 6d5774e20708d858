import { Dialog } from '@angular/cdk/dialog';
import { ChangeDetectionStrategy, Component, inject, input, signal } from '@angular/core';
import { Router, RouterLink } from '@angular/router';
import { latestRead } from '../../core/latest-read';
import { ConfigDialogComponent, ConfigDialogData } from '../../shared/config-dialog.component';
import { editableOverrides } from '../../shared/config-diff';
import { IconComponent } from '../../shared/icon.component';
import { SpinnerComponent } from '../../shared/spinner.component';
import { TabBarComponent } from '../../shared/tab-bar.component';
import { TopicConsumersComponent } from '../consumer-groups/topic-consumers.component';
import {
  AddPartitionsDialogComponent,
  AddPartitionsDialogData,
} from './add-partitions-dialog.component';
import { TopicActionsService } from './topic-actions.service';
import { TopicConfigTableComponent } from './topic-config-table.component';
import { TopicPartitionsComponent } from './topic-partitions.component';
import { TopicService } from './topic.service';
import { TopicRateComponent } from '../rates/topic-rate.component';
import { GroupedPipe } from '../../shared/grouped.pipe';

export type TopicTab = 'partitions' | 'config' | 'consumers';

/** One topic: figures, partition lanes, configuration, and what can be done to it. */
@Component({
  selector: 'app-topic-detail',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [
    GroupedPipe,
    RouterLink,
    IconComponent,
    SpinnerComponent,
    TabBarComponent,
    TopicConsumersComponent,
    TopicPartitionsComponent,
    TopicConfigTableComponent,
    TopicRateComponent,
  ],
  host: { class: 'mx-auto block max-w-6xl p-6' },
  templateUrl: './topic-detail.component.html',
})
export class TopicDetailComponent {
  readonly clusterId = input.required<string>();
  /** Already decoded from the address by the router. */
  readonly topicName = input.required<string>();

  private readonly topics = inject(TopicService);
  private readonly actions = inject(TopicActionsService);
  private readonly dialog = inject(Dialog);
  private readonly router = inject(Router);

  private readonly read = latestRead(
    () => ({ clusterId: this.clusterId(), name: this.topicName() }),
    ({ clusterId, name }) => this.topics.get(clusterId, name),
    'Could not load topic details.',
    'Topic not found.',
  );
  protected readonly detail = this.read.value;
  protected readonly loading = this.read.loading;
  protected readonly error = this.read.error;
  protected readonly tab = signal<TopicTab>('partitions');
  protected readonly tabs: { id: TopicTab; label: string }[] = [
    { id: 'partitions', label: 'Partitions' },
    { id: 'config', label: 'Configuration' },
    { id: 'consumers', label: 'Consumers' },
  ];

  reload(): void {
    this.read.reload();
  }

  produce(): void {
    this.router.navigate(['/clusters', this.clusterId(), 'topics', this.topicName(), 'produce']);
  }

  editConfig(): void {
    const detail = this.detail();
    if (!detail) return;
    const clusterId = this.clusterId();
    this.dialog
      .open<unknown, ConfigDialogData>(ConfigDialogComponent, {
        data: {
          subject: detail.name,
          overrides: editableOverrides(detail.configs),
          noOverridesText:
            'This topic has no editable overrides — every value uses the broker default.',
          apply: (update) => this.topics.updateConfig(clusterId, detail.name, update),
        },
        backdropClass: 'orvek-dialog-backdrop',
      })
      .closed.subscribe((result) => {
        if (result !== undefined && result !== null) this.reload();
      });
  }

  addPartitions(): void {
    const detail = this.detail();
    if (!detail) return;
    this.dialog
      .open<boolean, AddPartitionsDialogData>(AddPartitionsDialogComponent, {
        data: {
          clusterId: this.clusterId(),
          topicName: detail.name,
          current: detail.partitionCount,
        },
        backdropClass: 'orvek-dialog-backdrop',
      })
      .closed.subscribe((added) => {
        if (added) this.reload();
      });
  }

  async clone(): Promise<void> {
    const created = await this.actions.clone(this.clusterId(), this.topicName());
    if (created) this.openTopic(created);
  }

  async rename(): Promise<void> {
    const renamed = await this.actions.rename(this.clusterId(), this.topicName());
    if (renamed) this.openTopic(renamed);
  }

  async confirmDelete(): Promise<void> {
    if (await this.actions.delete(this.clusterId(), this.topicName())) {
      this.router.navigate(['/clusters', this.clusterId(), 'topics']);
    }
  }

  private openTopic(name: string): void {
    this.router.navigate(['/clusters', this.clusterId(), 'topics', name]);
  }
}
