import { DIALOG_DATA, DialogRef } from '@angular/cdk/dialog';
import { ChangeDetectionStrategy, Component, inject } from '@angular/core';
import { FormArray, FormControl, FormGroup, ReactiveFormsModule, Validators } from '@angular/forms';
import { ToastService } from '../../core/toast.service';
import { ConfirmService } from '../../shared/confirm.service';
import { DialogActionsComponent } from '../../shared/dialog-actions.component';
import { DialogCloseButtonComponent } from '../../shared/dialog-close-button.component';
import { DialogSave } from '../../shared/dialog-save';
import { FormAlertComponent } from '../../shared/form-alert.component';
import { IconButtonComponent } from '../../shared/icon-button.component';
import { IconComponent } from '../../shared/icon.component';
import { nameValidators } from '../../shared/name-rule';
import { askAboutPartitionCount, MAX_PARTITIONS, MAX_REPLICATION_FACTOR } from './partition-count';
import { TopicRef } from './topic.models';
import { TopicService } from './topic.service';
import { groupedNumber } from '../../shared/grouped.pipe';

export interface TopicFormDialogData {
  clusterId: string;
}

type ConfigRow = FormGroup<{ key: FormControl<string>; value: FormControl<string> }>;

/** Creates a topic; closes with the agent's record of it, or without a result. */
@Component({
  selector: 'app-topic-form-dialog',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [
    ReactiveFormsModule,
    DialogActionsComponent,
    DialogCloseButtonComponent,
    FormAlertComponent,
    IconComponent,
    IconButtonComponent,
  ],
  templateUrl: './topic-form-dialog.component.html',
})
export class TopicFormDialogComponent {
  private readonly data = inject<TopicFormDialogData>(DIALOG_DATA);
  private readonly ref = inject<DialogRef<TopicRef>>(DialogRef);
  private readonly topics = inject(TopicService);
  private readonly toasts = inject(ToastService);
  private readonly confirmation = inject(ConfirmService);

  protected readonly form = new FormGroup({
    name: new FormControl('', { nonNullable: true, validators: nameValidators }),
    partitions: new FormControl<number | null>(1, [
      Validators.required,
      Validators.min(1),
      Validators.max(MAX_PARTITIONS),
    ]),
    replicationFactor: new FormControl<number | null>(1, [
      Validators.required,
      Validators.min(1),
      Validators.max(MAX_REPLICATION_FACTOR),
    ]),
    configs: new FormArray<ConfigRow>([]),
  });
  protected readonly submission = new DialogSave();
  protected readonly maxPartitions = MAX_PARTITIONS;
  protected readonly maxReplicationFactor = MAX_REPLICATION_FACTOR;

  addConfig(): void {
    this.form.controls.configs.push(
      new FormGroup({
        key: new FormControl('', { nonNullable: true, validators: Validators.required }),
        value: new FormControl('', { nonNullable: true }),
      }),
    );
  }

  removeConfig(index: number): void {
    this.form.controls.configs.removeAt(index);
  }

  /** Sends at once, unless the partition count is unusual and the user backs out of it. */
  async save(): Promise<void> {
    if (this.form.invalid) {
      this.form.markAllAsTouched();
      const { partitions, replicationFactor } = this.form.controls;
      if (partitions.invalid || replicationFactor.invalid) {
        this.submission.error.set(
          `Partitions 1–${groupedNumber(MAX_PARTITIONS)}, replication factor 1–${MAX_REPLICATION_FACTOR}.`,
        );
      }
      return;
    }
    if (this.submission.saving()) return;
    const { name, partitions, replicationFactor, configs } = this.form.getRawValue();
    const asked = askAboutPartitionCount(
      this.confirmation,
      partitions!,
      (count) => `Create a topic with ${count} partitions?`,
      'Create topic',
    );
    // The answer comes later: a save may have started meanwhile.
    if (asked !== null && (!(await asked) || this.submission.saving())) return;
    const request = {
      name: name.trim(),
      partitions: partitions!,
      replicationFactor: replicationFactor!,
      configs: overridesOf(configs),
    };
    this.submission.send(
      this.topics.create(this.data.clusterId, request),
      'Could not create the topic.',
      (created) => {
        this.toasts.success('Topic created', created.name);
        this.ref.close(created);
      },
    );
  }
}

/** Rows to an override map: keys trimmed, blank keys skipped, a later key wins, values as typed. */
export function overridesOf(rows: { key: string; value: string }[]): Record<string, string> {
  const configs = new Map<string, string>();
  for (const row of rows) {
    const key = row.key.trim();
    if (key !== '') configs.set(key, row.value);
  }
  return Object.fromEntries(configs);
}
