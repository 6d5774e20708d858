import { ChangeDetectionStrategy, Component, inject, input, signal } from '@angular/core';
import { FormControl, ReactiveFormsModule, Validators } from '@angular/forms';
import { Router } from '@angular/router';
import { AgentService } from '../../core/agent.service';
import { BackendService, normalizeOrigin } from '../../core/backend.service';
import { CHECK_LIMIT_MS, fetchWithin } from '../../core/fetch-within';
import { FormAlertComponent } from '../../shared/form-alert.component';
import { IconComponent } from '../../shared/icon.component';
import { SpinnerComponent } from '../../shared/spinner.component';

const SCHEME = /^https?:\/\//i;

/** Where the user sets the agent address: checks it answers, stores it, waits for the agent anew. */
@Component({
  selector: 'app-connection',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [ReactiveFormsModule, FormAlertComponent, IconComponent, SpinnerComponent],
  host: { class: 'flex min-h-full items-center justify-center p-6' },
  templateUrl: './connection.component.html',
})
export class ConnectionComponent {
  private readonly backend = inject(BackendService);
  private readonly agentStatus = inject(AgentService);
  private readonly router = inject(Router);

  /** The route to go to after saving (query parameter). */
  readonly redirect = input<string>();

  readonly url = new FormControl(this.backend.origin(), {
    nonNullable: true,
    validators: Validators.required,
  });
  readonly checking = signal(false);
  readonly error = signal<string | null>(null);

  async connect(event: Event): Promise<void> {
    event.preventDefault();
    const address = this.validated();
    if (address === null) {
      return;
    }
    this.checking.set(true);
    this.error.set(null);
    if (await this.reachable(address)) {
      this.save(address);
      return;
    }
    this.checking.set(false);
    this.error.set(`Couldn't reach an agent at ${address}. Check the address, or save it anyway.`);
  }

  saveAnyway(): void {
    const address = this.validated();
    if (address !== null) {
      this.save(address);
    }
  }

  /** The normalised address, or null after showing why it cannot be used. */
  validated(): string | null {
    if (this.url.value === '') {
      this.url.markAsTouched();
      return null;
    }
    const address = normalizeOrigin(this.url.value);
    if (SCHEME.test(address)) {
      return address;
    }
    this.error.set('Enter a full URL including http:// or https://');
    return null;
  }

  /** Goes on only once the address is stored; a refused write is reported and the form freed. */
  save(address: string): void {
    try {
      this.backend.set(address);
    } catch (error) {
      // A refused write is a DOMException, which is not an Error everywhere.
      const message = (error as { message?: unknown } | null)?.message;
      const reason = (typeof message === 'string' ? message : String(error)).replace(/\.$/, '');
      this.checking.set(false);
      this.error.set(
        `Couldn't save the address: ${reason}. The app's storage may be full or blocked.`,
      );
      return;
    }
    this.agentStatus.retry();
    void this.router.navigateByUrl(this.redirect() || '/clusters');
  }

  /** Any HTTP answer counts: in no-cors mode the status cannot be seen. */
  private async reachable(address: string): Promise<boolean> {
    try {
      await fetchWithin(this.backend.healthUrl(address), { mode: 'no-cors' }, CHECK_LIMIT_MS);
      return true;
    } catch {
      return false;
    }
  }
}
