import { DIALOG_DATA, DialogRef } from '@angular/cdk/dialog';
import { ChangeDetectionStrategy, Component, inject } from '@angular/core';
import { FormControl, ReactiveFormsModule, Validators } from '@angular/forms';
import { ToastService } from '../../core/toast.service';
import { ConfirmService } from '../../shared/confirm.service';
import { DialogActionsComponent } from '../../shared/dialog-actions.component';
import { DialogCloseButtonComponent } from '../../shared/dialog-close-button.component';
import { DialogSave } from '../../shared/dialog-save';
import { askAboutPartitionCount, MAX_PARTITIONS } from './partition-count';
import { TopicService } from './topic.service';
import { groupedNumber } from '../../shared/grouped.pipe';

export interface AddPartitionsDialogData {
  clusterId: string;
  topicName: string;
  /** The topic's present partition count. */
  current: number;
}

/** Raises a topic's partition count; closes with true once the agent accepted it. */
@Component({
  selector: 'app-add-partitions-dialog',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [ReactiveFormsModule, DialogActionsComponent, DialogCloseButtonComponent],
  templateUrl: './add-partitions-dialog.component.html',
})
export class AddPartitionsDialogComponent {
  protected readonly data = inject<AddPartitionsDialogData>(DIALOG_DATA);
  private readonly ref = inject<DialogRef<boolean>>(DialogRef);
  private readonly topics = inject(TopicService);
  private readonly toasts = inject(ToastService);
  private readonly confirmation = inject(ConfirmService);

  protected readonly count = new FormControl<number | null>(this.data.current + 1, [
    Validators.required,
    Validators.min(this.data.current + 1),
    Validators.max(MAX_PARTITIONS),
  ]);
  protected readonly submission = new DialogSave();

  /** Sends at once, unless the new count is unusual and the user backs out of it. */
  async submit(): Promise<void> {
    if (this.submission.saving()) return;
    const count = this.count.value;
    if (this.count.invalid || count === null) {
      this.count.markAsTouched();
      this.submission.error.set(
        `Must be greater than the current count (${this.data.current}) and at most ${groupedNumber(MAX_PARTITIONS)}.`,
      );
      return;
    }
    const asked = askAboutPartitionCount(
      this.confirmation,
      count,
      (shown) => `Raise ${this.data.topicName} to ${shown} partitions?`,
      'Add partitions',
    );
    // The answer comes later: a save may have started meanwhile.
    if (asked !== null && (!(await asked) || this.submission.saving())) return;
    const { clusterId, topicName } = this.data;
    this.submission.send(
      this.topics.addPartitions(clusterId, topicName, count),
      'Could not add partitions.',
      () => {
        this.toasts.success('Partitions added', `${topicName} → ${count} partitions`);
        this.ref.close(true);
      },
    );
  }
}
