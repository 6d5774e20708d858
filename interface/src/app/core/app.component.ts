import { ChangeDetectionStrategy, Component, inject } from '@angular/core';
import { Router, RouterOutlet } from '@angular/router';
import { AgentFailureCardComponent } from './agent-failure-card.component';
import { AgentService } from './agent.service';
import { BackendService } from './backend.service';
import { StartingScreenComponent } from './starting-screen.component';
import { ThemeService } from './theme.service';
import { ToastContainerComponent } from './toast-container.component';

/** Shows the pages only once the agent has answered; the toasts in every case. */
@Component({
  selector: 'app-root',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [
    RouterOutlet,
    StartingScreenComponent,
    AgentFailureCardComponent,
    ToastContainerComponent,
  ],
  host: { class: 'block h-full' },
  template: `
    @if (agent.ready()) {
      <router-outlet />
    } @else if (agent.state() === 'starting') {
      <app-starting-screen />
    } @else {
      <app-agent-failure-card
        [origin]="backend.origin()"
        (changeAddress)="changeAddress()"
        (tryAgain)="agent.retry()"
      />
    }
    <app-toast-container />
  `,
})
export class AppComponent {
  // Created here so the saved colour preference applies before anything is drawn.
  private readonly theme = inject(ThemeService);
  private readonly router = inject(Router);
  protected readonly agent = inject(AgentService);
  protected readonly backend = inject(BackendService);

  /**
   * Navigates first: dismissing first would show the page behind the card for a moment, and the
   * loads it starts would outlive it and end in a stray notification.
   */
  async changeAddress(): Promise<void> {
    try {
      await this.router.navigateByUrl('/connection');
    } finally {
      this.agent.dismiss();
    }
  }
}
