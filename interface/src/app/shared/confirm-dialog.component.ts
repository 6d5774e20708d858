import { DIALOG_DATA, DialogRef } from '@angular/cdk/dialog';
import { ChangeDetectionStrategy, Component, inject } from '@angular/core';

export interface ConfirmDialogData {
  title: string;
  message: string;
  confirmLabel?: string;
  cancelLabel?: string;
  /** Styles the confirming button as destructive. */
  danger?: boolean;
}

/** A yes/no question; closes with true or false, or without a result (Escape, backdrop). */
@Component({
  selector: 'app-confirm-dialog',
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <div class="card shadow-pop w-[min(92vw,420px)] p-5">
      <h2 class="text-[15px] font-semibold">{{ data.title }}</h2>
      <p class="mt-2 text-[13px] leading-relaxed text-muted">{{ data.message }}</p>
      <div class="mt-5 flex justify-end gap-2">
        <button type="button" class="btn btn-ghost" (click)="ref.close(false)">
          {{ data.cancelLabel ?? 'Cancel' }}
        </button>
        <button
          type="button"
          class="btn"
          [class.btn-danger]="data.danger"
          [class.btn-primary]="!data.danger"
          (click)="ref.close(true)"
        >
          {{ data.confirmLabel ?? 'Confirm' }}
        </button>
      </div>
    </div>
  `,
})
export class ConfirmDialogComponent {
  protected readonly data = inject<ConfirmDialogData>(DIALOG_DATA);
  protected readonly ref = inject<DialogRef<boolean>>(DialogRef);
}
