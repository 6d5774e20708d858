import { ChangeDetectionStrategy, Component, computed, inject } from '@angular/core';
import { toSignal } from '@angular/core/rxjs-interop';
import {
  NavigationCancel,
  NavigationEnd,
  NavigationError,
  Router,
  RouterOutlet,
} from '@angular/router';
import { filter, map, take } from 'rxjs';
import { AgentFailureCardComponent } from './agent-failure-card.component';
import { AgentService } from './agent.service';
import { BackendService } from './backend.service';
import { StartingScreenComponent } from './starting-screen.component';
import { ThemeService } from './theme.service';
import { ToastContainerComponent } from './toast-container.component';

/**
 * Shows the pages once the agent has answered and the first page is made; the toasts in every
 * case. While it starts, the pages are made unseen behind the starting screen, so that they show
 * the moment it answers (their requests wait for it); an agent quicker than the first page keeps
 * the starting screen up rather than leaving the window empty. A failure card replaces them.
 */
@Component({
  selector: 'app-root',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [
    RouterOutlet,
    StartingScreenComponent,
    AgentFailureCardComponent,
    ToastContainerComponent,
  ],
  // One cell holds the pages and the screen in front of them.
  host: { class: 'grid h-full grid-cols-[minmax(0,1fr)] grid-rows-[minmax(0,1fr)]' },
  template: `
    @if (!agentFailed()) {
      <div class="col-start-1 row-start-1" [class.invisible]="!pagesShown()">
        <router-outlet />
      </div>
    }
    @if (!pagesShown()) {
      @if (!agentFailed()) {
        <app-starting-screen class="col-start-1 row-start-1" />
      } @else {
        <app-agent-failure-card
          class="col-start-1 row-start-1"
          [origin]="backend.origin()"
          (changeAddress)="changeAddress()"
          (tryAgain)="agent.retry()"
        />
      }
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
  /** The first navigation has ended, one way or another: its page, if any, is made. */
  private readonly firstPageMade = toSignal(
    this.router.events.pipe(
      filter(
        (event) =>
          event instanceof NavigationEnd ||
          event instanceof NavigationCancel ||
          event instanceof NavigationError,
      ),
      take(1),
      map(() => true),
    ),
    { initialValue: false },
  );
  /** The wait ended without an answer and the user has not gone on without one. */
  protected readonly agentFailed = computed(
    () => !this.agent.ready() && this.agent.state() !== 'starting',
  );
  protected readonly pagesShown = computed(() => this.agent.ready() && this.firstPageMade());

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
