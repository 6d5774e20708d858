import { Dialog } from '@angular/cdk/dialog';
import { ChangeDetectionStrategy, Component, computed, inject, input, signal } from '@angular/core';
import { Router } from '@angular/router';
import { firstValueFrom } from 'rxjs';
import { latestRead } from '../../core/latest-read';
import { ToastService } from '../../core/toast.service';
import { ConfirmService } from '../../shared/confirm.service';
import { IconComponent } from '../../shared/icon.component';
import { RefreshButtonComponent } from '../../shared/refresh-button.component';
import { SpinnerComponent } from '../../shared/spinner.component';
import { TabBarComponent } from '../../shared/tab-bar.component';
import { ResetPlan } from './consumer-group.models';
import { ConsumerGroupService } from './consumer-group.service';
import { GroupMembersComponent } from './group-members.component';
import { GroupOffsetsComponent } from './group-offsets.component';
import { GroupStateBadgeComponent } from './group-state-badge.component';
import { OffsetResetDialogComponent, OffsetResetDialogData } from './offset-reset-dialog.component';
import { GroupTrendComponent } from '../rates/group-trend.component';
import { GroupedPipe } from '../../shared/grouped.pipe';

export type GroupTab = 'offsets' | 'members';

/** One consumer group: figures, offsets by topic, members, and reset and delete. */
@Component({
  selector: 'app-consumer-group-detail',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [
    GroupedPipe,
    GroupMembersComponent,
    GroupOffsetsComponent,
    GroupStateBadgeComponent,
    IconComponent,
    RefreshButtonComponent,
    SpinnerComponent,
    TabBarComponent,
    GroupTrendComponent,
  ],
  host: { class: 'mx-auto block max-w-6xl p-6' },
  templateUrl: './consumer-group-detail.component.html',
})
export class ConsumerGroupDetailComponent {
  readonly clusterId = input.required<string>();
  /** Already decoded from the address by the router. */
  readonly groupId = input.required<string>();

  private readonly groups = inject(ConsumerGroupService);
  private readonly dialog = inject(Dialog);
  private readonly confirmService = inject(ConfirmService);
  private readonly toasts = inject(ToastService);
  private readonly router = inject(Router);

  private readonly read = latestRead(
    () => ({ clusterId: this.clusterId(), groupId: this.groupId() }),
    ({ clusterId, groupId }) => this.groups.get(clusterId, groupId),
    'Could not load the consumer group.',
    'Consumer group not found.',
  );
  protected readonly detail = this.read.value;
  protected readonly loading = this.read.loading;
  protected readonly error = this.read.error;
  protected readonly tab = signal<GroupTab>('offsets');
  protected readonly tabs = computed(() => [
    { id: 'offsets' as const, label: 'Offsets' },
    { id: 'members' as const, label: `Members (${this.detail()?.memberCount ?? 0})` },
  ]);
  /** The topics the group has offsets on or reads, for the reset dialog. */
  private readonly topics = computed(() => [
    ...new Set((this.detail()?.offsets ?? []).map((offset) => offset.topic)),
  ]);

  /** A reload keeps the figures on screen until the new ones arrive. */
  reload(): void {
    this.read.reload();
  }

  resetOffsets(): void {
    const detail = this.detail();
    if (!detail) return;
    this.dialog
      .open<ResetPlan, OffsetResetDialogData>(OffsetResetDialogComponent, {
        data: {
          clusterId: this.clusterId(),
          groupId: detail.groupId,
          topics: this.topics(),
          memberCount: detail.memberCount,
        },
        backdropClass: 'orvek-dialog-backdrop',
      })
      .closed.subscribe((plan) => {
        if (plan) this.reload();
      });
  }

  async deleteGroup(): Promise<void> {
    const detail = this.detail();
    if (!detail) return;
    if (detail.memberCount > 0) {
      this.toasts.info(
        'The group is in use',
        `Stop its ${detail.memberCount} consumer${detail.memberCount === 1 ? '' : 's'} before deleting it.`,
      );
      return;
    }
    const confirmed = await this.confirmService.confirm({
      title: `Delete “${detail.groupId}”?`,
      message:
        'This deletes the group and all its committed offsets. Its consumers would start again from their reset policy.',
      confirmLabel: 'Delete group',
      danger: true,
    });
    if (!confirmed) return;
    const deleted = await firstValueFrom(this.groups.delete(this.clusterId(), detail.groupId)).then(
      () => true,
      () => false,
    );
    if (!deleted) return;
    this.toasts.success('Consumer group deleted', detail.groupId);
    this.router.navigate(['/clusters', this.clusterId(), 'consumer-groups']);
  }

  async deleteOffsets(topic: string): Promise<void> {
    const groupId = this.groupId();
    const confirmed = await this.confirmService.confirm({
      title: `Delete the offsets on “${topic}”?`,
      message: `The group ${groupId} forgets how far it read ${topic}. Its other topics keep their offsets.`,
      confirmLabel: 'Delete offsets',
      danger: true,
    });
    if (!confirmed) return;
    const deleted = await firstValueFrom(
      this.groups.deleteOffsets(this.clusterId(), groupId, topic),
    ).then(
      () => true,
      () => false,
    );
    if (!deleted) return;
    this.toasts.success('Offsets deleted', `${groupId} · ${topic}`);
    this.reload();
  }
}
