import { ChangeDetectionStrategy, Component, inject } from '@angular/core';
import { IconButtonComponent } from '../shared/icon-button.component';
import { IconComponent } from '../shared/icon.component';
import { ToastKind, ToastService } from './toast.service';

const LOOK: Record<ToastKind, { icon: string; colour: string }> = {
  success: { icon: 'check', colour: 'text-success' },
  error: { icon: 'warning', colour: 'text-danger' },
  info: { icon: 'info', colour: 'text-info' },
};

/** The notification stack in the bottom-right corner; lets clicks through between toasts. */
@Component({
  selector: 'app-toast-container',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [IconComponent, IconButtonComponent],
  host: { class: 'pointer-events-none fixed right-4 bottom-4 z-[100] flex w-80 flex-col gap-2' },
  template: `
    @for (toast of toasts.toasts(); track toast.id) {
      <div
        role="status"
        class="pointer-events-auto flex items-start gap-3 rounded-lg border bg-surface p-3 shadow-pop"
        [class.border-danger]="toast.kind === 'error'"
      >
        <app-icon
          class="mt-0.5"
          [class]="look[toast.kind].colour"
          [name]="look[toast.kind].icon"
          [size]="18"
        />
        <div class="min-w-0 flex-1">
          <p class="text-[13px] font-semibold break-words text-text">{{ toast.title }}</p>
          @if (toast.detail) {
            <p class="mt-0.5 text-[12px] break-words text-muted">{{ toast.detail }}</p>
          }
        </div>
        <button
          app-icon-button
          class="cursor-pointer text-faint hover:text-text"
          icon="close"
          label="Dismiss"
          (click)="toasts.dismiss(toast.id)"
        ></button>
      </div>
    }
  `,
})
export class ToastContainerComponent {
  protected readonly toasts = inject(ToastService);
  protected readonly look = LOOK;
}
