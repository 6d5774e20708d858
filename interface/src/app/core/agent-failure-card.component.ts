import { ChangeDetectionStrategy, Component, input, output } from '@angular/core';
import { IconComponent } from '../shared/icon.component';

/** Shown when the local agent gave no answer within the deadline. */
@Component({
  selector: 'app-agent-failure-card',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [IconComponent],
  host: { class: 'flex min-h-full items-center justify-center p-6' },
  template: `
    <div class="card shadow-pop w-[min(94vw,460px)] p-6">
      <div class="flex items-center gap-2 text-danger">
        <app-icon name="warning" [size]="20" />
        <h1 class="text-[18px] font-semibold tracking-tight text-danger">
          The local agent didn't start
        </h1>
      </div>
      <p class="mt-3 text-[13px] leading-relaxed text-muted">
        Nothing is answering at
        <span class="mono break-all text-text">{{ origin() }}</span>. It may still be starting, or
        it may have failed to launch — the app's console log shows why.
      </p>
      <div class="mt-5 flex items-center justify-between gap-3">
        <button type="button" class="btn btn-sm btn-ghost" (click)="changeAddress.emit()">
          <app-icon name="plug" [size]="15" />
          Change address
        </button>
        <button type="button" class="btn btn-primary" (click)="tryAgain.emit()">
          <app-icon name="refresh" [size]="15" />
          Try again
        </button>
      </div>
    </div>
  `,
})
export class AgentFailureCardComponent {
  /** The address that was probed. */
  readonly origin = input.required<string>();
  readonly changeAddress = output();
  readonly tryAgain = output();
}
