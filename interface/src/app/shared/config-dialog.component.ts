import { DIALOG_DATA, DialogRef } from '@angular/cdk/dialog';
import { ChangeDetectionStrategy, Component, inject, signal } from '@angular/core';
import { FormArray, FormControl, FormGroup, ReactiveFormsModule, Validators } from '@angular/forms';
import { Observable } from 'rxjs';
import { ConfigEntry, ConfigUpdate } from '../core/api.models';
import { agentMessage } from '../core/agent-message';
import { ToastService } from '../core/toast.service';
import { configUpdate, isEmptyUpdate } from './config-diff';
import { DialogCloseButtonComponent } from './dialog-close-button.component';
import { IconComponent } from './icon.component';
import { SpinnerComponent } from './spinner.component';

export interface ConfigDialogData {
  /** What is changed, under the title and in the notification: a topic name, "Broker 2". */
  subject: string;
  /** The entries offered for change or reset, as the opener chose them. */
  overrides: ConfigEntry[];
  /** Said when there are none. */
  noOverridesText: string;
  /** Sends the change; the dialog closes with its answer. */
  apply: (update: ConfigUpdate) => Observable<unknown>;
}

type OverrideGroup = FormGroup<{
  key: FormControl<string>;
  value: FormControl<string>;
  reset: FormControl<boolean>;
}>;
type AdditionGroup = FormGroup<{ key: FormControl<string>; value: FormControl<string> }>;

/** Edits a topic's or a broker's overrides and sends only the difference; closes with the agent's answer. */
@Component({
  selector: 'app-config-dialog',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [ReactiveFormsModule, DialogCloseButtonComponent, IconComponent, SpinnerComponent],
  templateUrl: './config-dialog.component.html',
})
export class ConfigDialogComponent {
  protected readonly data = inject<ConfigDialogData>(DIALOG_DATA);
  protected readonly ref = inject<DialogRef<unknown>>(DialogRef);
  private readonly toasts = inject(ToastService);

  private readonly original = new Map(
    this.data.overrides.map((entry) => [entry.name, entry.value]),
  );
  protected readonly overrides = new FormArray<OverrideGroup>(this.data.overrides.map(overrideRow));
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
    this.data.apply(update).subscribe({
      next: (answer) => {
        this.toasts.success('Configuration updated', this.data.subject);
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
