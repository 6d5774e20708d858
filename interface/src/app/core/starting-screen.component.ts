import { ChangeDetectionStrategy, Component } from '@angular/core';
import { LogoComponent } from '../shared/logo.component';
import { SpinnerComponent } from '../shared/spinner.component';

/** Shown while the interface waits for the local agent's first answer. */
@Component({
  selector: 'app-starting-screen',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [LogoComponent, SpinnerComponent],
  host: { class: 'flex h-full flex-col items-center justify-center gap-4 bg-bg' },
  template: `
    <app-logo [size]="44" />
    <div class="flex items-center gap-2.5 text-[13px] text-muted">
      <app-spinner [size]="16" />
      <span>Starting the local agent…</span>
    </div>
  `,
})
export class StartingScreenComponent {}
