import { DIALOG_DATA, DialogRef } from '@angular/cdk/dialog';
import { ChangeDetectionStrategy, Component, inject } from '@angular/core';
import { FormControl, ReactiveFormsModule } from '@angular/forms';
import { DialogCloseButtonComponent } from './dialog-close-button.component';
import { nameValidators } from './name-rule';

export interface NamePromptData {
  title: string;
  label: string;
  message?: string;
  placeholder?: string;
  initialValue?: string;
  confirmLabel?: string;
  /** Styles the submit button as destructive. */
  danger?: boolean;
}

/** Asks for one topic name; closes with the trimmed name, or without a result. */
@Component({
  selector: 'app-name-prompt-dialog',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [ReactiveFormsModule, DialogCloseButtonComponent],
  template: `
    <div class="card shadow-pop w-[min(94vw,440px)] p-5">
      <div class="flex items-start justify-between gap-3">
        <h2 class="text-[15px] font-semibold">{{ data.title }}</h2>
        <button app-dialog-close></button>
      </div>
      @if (data.message) {
        <p class="mt-2 text-[13px] leading-relaxed text-muted">{{ data.message }}</p>
      }
      <form class="mt-4" novalidate (submit)="$event.preventDefault(); submit()">
        <label class="field-label" for="np-input">{{ data.label }}</label>
        <input
          id="np-input"
          class="input mono"
          autocomplete="off"
          [placeholder]="data.placeholder ?? ''"
          [formControl]="name"
        />
        @if (name.touched && name.invalid) {
          <p class="mt-1.5 text-[12px] text-danger">
            Enter a valid name (letters, digits, '.', '_' and '-', max 249 chars).
          </p>
        }
        <div class="mt-5 flex justify-end gap-2">
          <button type="button" class="btn btn-ghost" (click)="ref.close()">Cancel</button>
          <button
            type="submit"
            class="btn"
            [class.btn-danger]="data.danger"
            [class.btn-primary]="!data.danger"
          >
            {{ data.confirmLabel ?? 'Confirm' }}
          </button>
        </div>
      </form>
    </div>
  `,
})
export class NamePromptDialogComponent {
  protected readonly data = inject<NamePromptData>(DIALOG_DATA);
  protected readonly ref = inject<DialogRef<string>>(DialogRef);
  protected readonly name = new FormControl(this.data.initialValue ?? '', {
    nonNullable: true,
    validators: nameValidators,
  });

  submit(): void {
    if (this.name.invalid) {
      this.name.markAsTouched();
      return;
    }
    this.ref.close(this.name.value.trim());
  }
}
