import { ChangeDetectionStrategy, Component, input } from '@angular/core';
import { IconComponent } from '../../shared/icon.component';
import { ConnectionTestResult } from './cluster.models';

/** The outcome of a connection test of settings not yet saved. */
@Component({
  selector: 'app-connection-test-panel',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [IconComponent],
  template: `
    @if (result().success) {
      <div class="rounded bg-success-soft px-3 py-2.5" role="status">
        <p class="flex items-center gap-2 text-[13px] text-success">
          <app-icon name="check" [size]="16" /> {{ result().message }}
        </p>
        <p class="mono mt-1 text-[11px] text-muted">
          cluster {{ result().kafkaClusterId }} · {{ result().brokerCount }} brokers ·
          {{ result().durationMs }}ms
        </p>
      </div>
    } @else {
      <div class="rounded border border-danger bg-danger-soft px-3 py-2.5" role="alert">
        <p class="flex items-start gap-2 text-[13px] text-danger">
          <app-icon class="mt-0.5 shrink-0" name="warning" [size]="16" />
          <span class="break-words">{{ result().message }}</span>
        </p>
      </div>
    }
  `,
})
export class ConnectionTestPanelComponent {
  readonly result = input.required<ConnectionTestResult>();
}
