import {
  ChangeDetectionStrategy,
  Component,
  effect,
  inject,
  input,
  output,
  signal,
} from '@angular/core';
import { FormsModule } from '@angular/forms';
import { agentMessage } from '../../core/agent-message';
import { ToastService } from '../../core/toast.service';
import { IconComponent } from '../../shared/icon.component';
import { SchemaFormat } from '../messages/message.models';
import { CompatibilityResult } from './schema.models';
import { SchemaService } from './schema.service';

/** A new version typed by hand: checked against the latest one, then registered. */
@Component({
  selector: 'app-schema-candidate',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [FormsModule, IconComponent],
  template: `
    <section class="card flex flex-col gap-3 p-4">
      <label class="field-label" for="schema-candidate">New {{ format() }} schema</label>
      <textarea
        id="schema-candidate"
        class="input mono min-h-40 text-[12px]"
        spellcheck="false"
        [(ngModel)]="text"
      ></textarea>
      @if (result(); as outcome) {
        <div
          class="rounded border px-3 py-2 text-[13px]"
          role="status"
          [class.text-success]="outcome.compatible"
          [class.text-danger]="!outcome.compatible"
        >
          {{
            outcome.compatible
              ? 'Compatible with the latest version.'
              : 'Not compatible with the latest version.'
          }}
          @for (message of outcome.messages; track $index) {
            <p class="mono mt-1 text-[12px] text-muted">{{ message }}</p>
          }
        </div>
      }
      @if (failure(); as message) {
        <div
          class="rounded border border-danger bg-danger-soft px-3 py-2 text-[13px] text-danger"
          role="alert"
        >
          {{ message }}
        </div>
      }
      <div class="flex justify-end gap-2">
        <button type="button" class="btn btn-subtle" (click)="check()">
          <app-icon name="check" [size]="15" /> Check compatibility
        </button>
        <button type="button" class="btn btn-primary" (click)="register()">Register version</button>
      </div>
    </section>
  `,
})
export class SchemaCandidateComponent {
  readonly clusterId = input.required<string>();
  readonly subject = input.required<string>();
  readonly format = input.required<SchemaFormat>();
  /** The text the editor starts from: the version on show. */
  readonly initial = input('');
  readonly registered = output();
  private readonly schemas = inject(SchemaService);
  private readonly toasts = inject(ToastService);

  text = '';
  readonly result = signal<CompatibilityResult | null>(null);
  readonly failure = signal<string | null>(null);

  constructor() {
    effect(() => (this.text = this.initial()));
  }

  check(): void {
    this.failure.set(null);
    this.schemas.check(this.clusterId(), this.subject(), this.text, this.format()).subscribe({
      next: (outcome) => this.result.set(outcome),
      error: (error: unknown) => this.failure.set(agentMessage(error) ?? 'The check failed.'),
    });
  }

  register(): void {
    this.failure.set(null);
    this.schemas.register(this.clusterId(), this.subject(), this.text, this.format()).subscribe({
      next: (answer) => {
        this.toasts.success(`Registered as schema ${answer.id}`);
        this.registered.emit();
      },
      error: (error: unknown) =>
        this.failure.set(agentMessage(error) ?? 'The registry refused the schema.'),
    });
  }
}
