import { DIALOG_DATA, DialogRef } from '@angular/cdk/dialog';
import { ChangeDetectionStrategy, Component, inject, signal } from '@angular/core';
import { takeUntilDestroyed } from '@angular/core/rxjs-interop';
import { FormControl, FormGroup, ReactiveFormsModule } from '@angular/forms';
import { agentMessage } from '../../core/agent-message';
import { ToastService } from '../../core/toast.service';
import { DialogCloseButtonComponent } from '../../shared/dialog-close-button.component';
import { IconComponent } from '../../shared/icon.component';
import { SpinnerComponent } from '../../shared/spinner.component';
import { PlannedMove, ResetPlan, ResetStrategy } from './consumer-group.models';
import { ConsumerGroupService } from './consumer-group.service';
import { STRATEGIES, resetRequest } from './reset-form';
import { GroupedPipe } from '../../shared/grouped.pipe';

export interface OffsetResetDialogData {
  clusterId: string;
  groupId: string;
  /** The topics the group has offsets on, offered for the reset. */
  topics: string[];
  /** While above 0 nothing can be reset; the dialog says why. */
  memberCount: number;
}

/**
 * Moves a group's committed offsets: the user previews the plan (before → after), then applies
 * exactly that request. Closes with the applied plan.
 */
@Component({
  selector: 'app-offset-reset-dialog',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [
    GroupedPipe,
    ReactiveFormsModule,
    DialogCloseButtonComponent,
    IconComponent,
    SpinnerComponent,
  ],
  templateUrl: './offset-reset-dialog.component.html',
})
export class OffsetResetDialogComponent {
  protected readonly data = inject<OffsetResetDialogData>(DIALOG_DATA);
  protected readonly ref = inject<DialogRef<ResetPlan>>(DialogRef);
  private readonly groups = inject(ConsumerGroupService);
  private readonly toasts = inject(ToastService);

  protected readonly strategies = STRATEGIES;
  protected readonly form = new FormGroup({
    topics: new FormControl<string[]>([...this.data.topics], { nonNullable: true }),
    partitions: new FormControl('', { nonNullable: true }),
    to: new FormControl<ResetStrategy>('EARLIEST', { nonNullable: true }),
    dateTime: new FormControl('', { nonNullable: true }),
    offset: new FormControl<number | null>(null),
    shift: new FormControl<number | null>(null),
  });
  /** The plan of the fields as they stand; any change to them drops it. */
  protected readonly preview = signal<PlannedMove[] | null>(null);
  protected readonly busy = signal<'preview' | 'apply' | null>(null);
  protected readonly formError = signal<string | null>(null);
  protected readonly active = this.data.memberCount > 0;

  constructor() {
    this.form.valueChanges.pipe(takeUntilDestroyed()).subscribe(() => {
      this.preview.set(null);
      this.formError.set(null);
    });
  }

  toggleTopic(topic: string, on: boolean): void {
    const chosen = this.form.controls.topics.value.filter((t) => t !== topic);
    this.form.controls.topics.setValue(on ? [...chosen, topic].sort() : chosen);
  }

  showPreview(): void {
    this.send(true);
  }

  apply(): void {
    if (this.preview() !== null) this.send(false);
  }

  private send(dryRun: boolean): void {
    if (this.active || this.busy() !== null) return;
    const built = resetRequest(this.form.getRawValue(), dryRun);
    if ('error' in built) {
      this.formError.set(built.error);
      return;
    }
    this.busy.set(dryRun ? 'preview' : 'apply');
    this.formError.set(null);
    this.groups.reset(this.data.clusterId, this.data.groupId, built.request).subscribe({
      next: (plan) => {
        this.busy.set(null);
        if (dryRun) {
          this.preview.set(plan.partitions);
          return;
        }
        const n = plan.partitions.length;
        this.toasts.success(
          'Offsets reset',
          `${this.data.groupId} · ${n} partition${n === 1 ? '' : 's'}`,
        );
        this.ref.close(plan);
      },
      error: (error: unknown) => {
        this.formError.set(agentMessage(error) ?? 'Could not reset the offsets.');
        this.busy.set(null);
      },
    });
  }

  /** How far a move goes; null where nothing was committed before. */
  protected change(move: PlannedMove): number | null {
    return move.currentOffset === null ? null : move.newOffset - move.currentOffset;
  }
}
