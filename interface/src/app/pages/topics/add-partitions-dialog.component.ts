import { DIALOG_DATA, DialogRef } from '@angular/cdk/dialog';
import { ChangeDetectionStrategy, Component, inject, signal } from '@angular/core';
import { FormControl, ReactiveFormsModule, Validators } from '@angular/forms';
import { ToastService } from '../../core/toast.service';
import { ConfirmService } from '../../shared/confirm.service';
import { DialogCloseButtonComponent } from '../../shared/dialog-close-button.component';
import { SpinnerComponent } from '../../shared/spinner.component';
import { agentMessage } from './agent-message';
import { askAboutPartitionCount, MAX_PARTITIONS } from './partition-count';
import { TopicService } from './topic.service';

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
  imports: [ReactiveFormsModule, DialogCloseButtonComponent, SpinnerComponent],
  templateUrl: './add-partitions-dialog.component.html',
})
export class AddPartitionsDialogComponent {
  protected readonly data = inject<AddPartitionsDialogData>(DIALOG_DATA);
  protected readonly ref = inject<DialogRef<boolean>>(DialogRef);
  private readonly topics = inject(TopicService);
  private readonly toasts = inject(ToastService);
  private readonly confirmation = inject(ConfirmService);

  protected readonly count = new FormControl<number | null>(this.data.current + 1, [
    Validators.required,
    Validators.min(this.data.current + 1),
    Validators.max(MAX_PARTITIONS),
  ]);
  protected readonly saving = signal(false);
  protected readonly formError = signal<string | null>(null);

  /** Sends at once, unless the new count is unusual and the user backs out of it. */
  async submit(): Promise<void> {
    if (this.saving()) return;
    const count = this.count.value;
    if (this.count.invalid || count === null) {
      this.count.markAsTouched();
      this.formError.set(
        `Must be greater than the current count (${this.data.current}) and at most ${MAX_PARTITIONS.toLocaleString('en-US')}.`,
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
    if (asked !== null && (!(await asked) || this.saving())) return;
    this.saving.set(true);
    this.formError.set(null);
    this.topics.addPartitions(this.data.clusterId, this.data.topicName, count).subscribe({
      next: () => {
        this.toasts.success('Partitions added', `${this.data.topicName} → ${count} partitions`);
        this.ref.close(true);
      },
      error: (error: unknown) => {
        this.formError.set(agentMessage(error) ?? 'Could not add partitions.');
        this.saving.set(false);
      },
    });
  }
}
