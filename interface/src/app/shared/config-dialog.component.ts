import { DIALOG_DATA, DialogRef } from '@angular/cdk/dialog';
import { ChangeDetectionStrategy, Component, inject } from '@angular/core';
import { FormArray, FormControl, FormGroup, ReactiveFormsModule, Validators } from '@angular/forms';
import { Observable } from 'rxjs';
import { ConfigEntry, ConfigUpdate } from '../core/api.models';
import { ToastService } from '../core/toast.service';
import { configUpdate, isEmptyUpdate } from './config-diff';
import { DialogActionsComponent } from './dialog-actions.component';
import { DialogCloseButtonComponent } from './dialog-close-button.component';
import { DialogSave } from './dialog-save';
import { FormAlertComponent } from './form-alert.component';
import { IconButtonComponent } from './icon-button.component';
import { IconComponent } from './icon.component';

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
  imports: [
    ReactiveFormsModule,
    DialogActionsComponent,
    DialogCloseButtonComponent,
    FormAlertComponent,
    IconComponent,
    IconButtonComponent,
  ],
  templateUrl: './config-dialog.component.html',
})
export class ConfigDialogComponent {
  protected readonly data = inject<ConfigDialogData>(DIALOG_DATA);
  private readonly ref = inject<DialogRef<unknown>>(DialogRef);
  private readonly toasts = inject(ToastService);

  private readonly original = new Map(
    this.data.overrides.map((entry) => [entry.name, entry.value]),
  );
  protected readonly overrides = new FormArray<OverrideGroup>(this.data.overrides.map(overrideRow));
  protected readonly additions = new FormArray<AdditionGroup>([]);
  protected readonly submission = new DialogSave();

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
    if (this.submission.saving()) return;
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
    this.submission.send(this.data.apply(update), 'Could not update configuration.', (answer) => {
      this.toasts.success('Configuration updated', this.data.subject);
      this.ref.close(answer);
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
