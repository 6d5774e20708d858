import { DIALOG_DATA, DialogRef } from '@angular/cdk/dialog';
import { ChangeDetectionStrategy, Component, inject, signal } from '@angular/core';
import { FormControl, ReactiveFormsModule } from '@angular/forms';
import { agentMessage } from '../../core/agent-message';
import { ToastService } from '../../core/toast.service';
import { DialogActionsComponent } from '../../shared/dialog-actions.component';
import { DialogCloseButtonComponent } from '../../shared/dialog-close-button.component';
import { DialogSave } from '../../shared/dialog-save';
import { renderContent } from '../messages/json-viewer/rendered-content';
import { SchemaFormat } from '../messages/message.models';
import { CompatibilityResult } from './schema.models';
import { SchemaService } from './schema.service';

export interface SchemaCandidateData {
  clusterId: string;
  subject: string;
  format: SchemaFormat;
  /** The text the editor starts from: the version on show. */
  initial: string;
  /** "check" answers whether the text is compatible; "register" adds it as a version. */
  mode: 'check' | 'register';
}

/**
 * A schema typed by hand, checked against the subject's latest version or registered as a new one.
 * Closes with true once registered; a check stays open with its outcome.
 */
@Component({
  selector: 'app-schema-candidate-dialog',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [ReactiveFormsModule, DialogActionsComponent, DialogCloseButtonComponent],
  template: `
    <form
      class="card shadow-pop flex max-h-[90vh] w-[min(94vw,720px)] flex-col p-5"
      novalidate
      (submit)="$event.preventDefault(); submit()"
    >
      <div class="flex items-start justify-between gap-3">
        <h2 class="text-[15px] font-semibold">
          {{ registering ? 'Register version' : 'Check compatibility' }}
        </h2>
        <button app-dialog-close></button>
      </div>
      <p class="mt-2 text-[13px] leading-relaxed text-muted">
        {{
          registering
            ? 'The registry checks the schema against the subject’s compatibility level before adding it.'
            : 'Checked against the latest version under the subject’s compatibility level; nothing is registered.'
        }}
        Subject <span class="mono text-text break-all">{{ data.subject }}</span> ·
        <span class="mono">{{ data.format }}</span>
      </p>
      <div class="mt-4 flex min-h-0 flex-1 flex-col">
        <label class="field-label" for="schema-candidate">Schema</label>
        <textarea
          id="schema-candidate"
          class="input mono min-h-64 flex-1 resize-y text-[12px]"
          spellcheck="false"
          [attr.aria-invalid]="submission.error() !== null"
          [attr.aria-describedby]="submission.error() ? 'schema-candidate-error' : null"
          [formControl]="text"
        ></textarea>
        @if (submission.error(); as error) {
          <p id="schema-candidate-error" class="mt-1.5 text-[12px] text-danger" role="alert">
            {{ error }}
          </p>
        }
        @if (outcome(); as result) {
          <div
            class="mt-3 rounded border px-3 py-2 text-[13px]"
            role="status"
            [class.border-success]="result.compatible"
            [class.bg-success-soft]="result.compatible"
            [class.border-danger]="!result.compatible"
            [class.bg-danger-soft]="!result.compatible"
          >
            <p [class.text-success]="result.compatible" [class.text-danger]="!result.compatible">
              {{
                result.compatible
                  ? 'Compatible with the latest version.'
                  : 'Not compatible with the latest version.'
              }}
            </p>
            @for (message of result.messages; track $index) {
              <p class="mono mt-1 text-[12px] text-muted">{{ message }}</p>
            }
          </div>
        }
      </div>
      <app-dialog-actions
        class="mt-5 justify-end"
        [label]="registering ? 'Register version' : 'Check'"
        [savingLabel]="registering ? 'Registering…' : 'Checking…'"
        [saving]="submission.saving() || checking()"
      />
    </form>
  `,
})
export class SchemaCandidateDialogComponent {
  protected readonly data = inject<SchemaCandidateData>(DIALOG_DATA);
  private readonly ref = inject<DialogRef<boolean>>(DialogRef);
  private readonly schemas = inject(SchemaService);
  private readonly toasts = inject(ToastService);

  protected readonly registering = this.data.mode === 'register';
  /** Shown as the schema viewer shows it: JSON pretty, other text as it is. */
  protected readonly text = new FormControl(renderContent(this.data.initial, 'auto').text, {
    nonNullable: true,
  });
  protected readonly submission = new DialogSave();
  protected readonly checking = signal(false);
  protected readonly outcome = signal<CompatibilityResult | null>(null);

  constructor() {
    this.text.valueChanges.subscribe(() => this.outcome.set(null));
  }

  submit(): void {
    const { clusterId, subject, format } = this.data;
    if (this.text.value.trim() === '') {
      this.submission.error.set(
        'Type the schema to ' + (this.registering ? 'register.' : 'check.'),
      );
      return;
    }
    if (this.registering) {
      this.submission.send(
        this.schemas.register(clusterId, subject, this.text.value, format),
        'The registry refused the schema.',
        (answer) => {
          this.toasts.success('Version registered', `${subject} · schema ${answer.id}`);
          this.ref.close(true);
        },
      );
      return;
    }
    if (this.checking()) return;
    this.checking.set(true);
    this.submission.error.set(null);
    this.schemas.check(clusterId, subject, this.text.value, format).subscribe({
      next: (result) => {
        this.outcome.set(result);
        this.checking.set(false);
      },
      error: (error: unknown) => {
        this.submission.error.set(agentMessage(error) ?? 'The check failed.');
        this.checking.set(false);
      },
    });
  }
}
