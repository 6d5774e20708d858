import { DIALOG_DATA, DialogRef } from '@angular/cdk/dialog';
import { ChangeDetectionStrategy, Component, inject, signal } from '@angular/core';
import { FormArray, FormControl, FormGroup, ReactiveFormsModule, Validators } from '@angular/forms';
import { ToastService } from '../../core/toast.service';
import { DialogCloseButtonComponent } from '../../shared/dialog-close-button.component';
import { IconComponent } from '../../shared/icon.component';
import { SpinnerComponent } from '../../shared/spinner.component';
import { agentMessage } from './agent-message';
import { configUpdate, editableOverrides, isEmptyUpdate } from './topic-config-diff';
import { ConfigEntry } from '../../core/api.models';
import { TopicService } from './topic.service';

export interface TopicConfigDialogData {
  clusterId: string;
  topicName: string;
  configs: ConfigEntry[];
}

type OverrideGroup = FormGroup<{
  key: FormControl<string>;
  value: FormControl<string>;
  reset: FormControl<boolean>;
}>;
type AdditionGroup = FormGroup<{ key: FormControl<string>; value: FormControl<string> }>;

/** Edits a topic's overrides and sends only the difference; closes with the agent's answer. */
@Component({
  selector: 'app-topic-config-dialog',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [ReactiveFormsModule, DialogCloseButtonComponent, IconComponent, SpinnerComponent],
  templateUrl: './topic-config-dialog.component.html',
})
export class TopicConfigDialogComponent {
  protected readonly data = inject<TopicConfigDialogData>(DIALOG_DATA);
  protected readonly ref = inject<DialogRef<unknown>>(DialogRef);
  private readonly topics = inject(TopicService);
  private readonly toasts = inject(ToastService);

  private readonly original = new Map(this.data.configs.map((entry) => [entry.name, entry.value]));
  protected readonly overrides = new FormArray<OverrideGroup>(
    editableOverrides(this.data.configs).map(overrideRow),
  );
  protected readonly additions = new FormArray<AdditionGroup>([]);
  protected readonly saving = signal(false);
  protected readonly formError = signal<string | null>(null);

  addOverride(): void {
    this.additions.push(
      new FormGroup({
        key: new FormControl('', { nonNullable: true, validators: Validators.required }),
        value: new FormControl('', { nonNullable: true }),
      }),
    );
  }

  removeAddition(index: number): void {
    this.additions.removeAt(index);
  }

  save(): void {
    if (this.saving()) return;
    const update = configUpdate(
      this.original,
      this.overrides.getRawValue(),
      this.additions.getRawValue(),
    );
    if (isEmptyUpdate(update)) {
      this.toasts.info('No changes', 'Nothing to apply.');
      this.ref.close();
      return;
    }
    this.saving.set(true);
    this.formError.set(null);
    this.topics.updateConfig(this.data.clusterId, this.data.topicName, update).subscribe({
      next: (answer) => {
        this.toasts.success('Configuration updated', this.data.topicName);
        this.ref.close(answer);
      },
      error: (error: unknown) => {
        this.formError.set(agentMessage(error) ?? 'Could not update configuration.');
        this.saving.set(false);
      },
    });
  }
}

/** A row whose value field is switched off while "reset" is ticked. */
function overrideRow(entry: ConfigEntry): OverrideGroup {
  const row = new FormGroup({
    key: new FormControl(entry.name, { nonNullable: true }),
    value: new FormControl(entry.value ?? '', { nonNullable: true }),
    reset: new FormControl(false, { nonNullable: true }),
  });
  row.controls.reset.valueChanges.subscribe((reset) =>
    reset ? row.controls.value.disable() : row.controls.value.enable(),
  );
  return row;
}
