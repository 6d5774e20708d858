import { ChangeDetectionStrategy, Component, computed, inject, input, signal } from '@angular/core';
import { toSignal } from '@angular/core/rxjs-interop';
import { ReactiveFormsModule } from '@angular/forms';
import { RouterLink } from '@angular/router';
import { map } from 'rxjs';
import { agentMessage } from '../../../core/agent-message';
import { ToastService } from '../../../core/toast.service';
import { IconComponent } from '../../../shared/icon.component';
import { SpinnerComponent } from '../../../shared/spinner.component';
import { JsonViewerComponent } from '../json-viewer/json-viewer.component';
import { parseJson, prettyJson } from '../json-viewer/pretty-json';
import { PayloadEncoding, ProduceResult } from '../message.models';
import { MessageService } from '../message.service';
import {
  buildProduceRequest,
  createHeaderRow,
  createProducerForm,
  fieldOfError,
} from './producer-form';
import { SchemaFieldsComponent } from './schema-fields.component';

/** Writes one record at a time; the form stays filled so it can be sent again. */
@Component({
  selector: 'app-message-producer',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [
    ReactiveFormsModule,
    RouterLink,
    IconComponent,
    SpinnerComponent,
    JsonViewerComponent,
    SchemaFieldsComponent,
  ],
  host: { class: 'mx-auto block max-w-3xl p-6' },
  templateUrl: './message-producer.component.html',
})
export class MessageProducerComponent {
  readonly clusterId = input.required<string>();
  readonly topicName = input.required<string>();

  private readonly messages = inject(MessageService);
  private readonly toasts = inject(ToastService);

  readonly keyEncodings: readonly PayloadEncoding[] = ['STRING', 'BASE64'];
  readonly valueEncodings: readonly PayloadEncoding[] = ['STRING', 'BASE64', 'NULL'];
  readonly form = createProducerForm();
  readonly headers = this.form.controls.headers;
  readonly producing = signal(false);
  readonly jsonError = signal<string | null>(null);
  readonly lastResult = signal<ProduceResult | null>(null);
  /** The agent's refusal: on the key or value editor when it names one, else under the form. */
  readonly refusal = signal<{ field: 'key' | 'value' | null; message: string } | null>(null);

  private readonly formValue = toSignal(
    this.form.valueChanges.pipe(map(() => this.form.getRawValue())),
    {
      initialValue: this.form.getRawValue(),
    },
  );
  readonly valueEncoding = computed(() => this.formValue().valueEncoding);
  readonly value = computed(() => this.formValue().value);
  readonly keyEncoding = computed(() => this.formValue().keyEncoding);
  readonly isNullValue = computed(() => this.valueEncoding() === 'NULL');
  readonly showPreview = computed(
    () => this.valueEncoding() === 'STRING' && this.value().trim() !== '',
  );
  readonly previewValue = this.value;

  addHeader(): void {
    this.headers.push(createHeaderRow());
  }

  removeHeader(index: number): void {
    this.headers.removeAt(index);
  }

  errorOn(field: 'key' | 'value' | null): string | null {
    const refusal = this.refusal();
    return refusal !== null && refusal.field === field ? refusal.message : null;
  }

  prettify(): void {
    const parsed = parseJson(this.form.controls.value.value);
    if (parsed.ok) {
      this.form.controls.value.setValue(prettyJson(parsed.value));
      this.jsonError.set(null);
    } else {
      this.jsonError.set(parsed.message);
    }
  }

  validateJson(): void {
    const parsed = parseJson(this.form.controls.value.value);
    if (parsed.ok) {
      this.jsonError.set(null);
      this.toasts.success('Valid JSON');
    } else {
      this.jsonError.set(parsed.message);
    }
  }

  produce(): void {
    if (this.form.invalid || this.producing()) {
      this.form.markAllAsTouched();
      return;
    }
    const request = buildProduceRequest(this.form.getRawValue());
    this.producing.set(true);
    this.refusal.set(null);
    this.messages.produce(this.clusterId(), this.topicName(), request).subscribe({
      next: (result) => {
        this.producing.set(false);
        this.lastResult.set(result);
        this.toasts.success(
          'Message produced',
          `partition ${result.partition} · offset ${result.offset}`,
        );
      },
      error: (error: unknown) => {
        this.producing.set(false);
        const message = agentMessage(error);
        this.refusal.set(
          message === null
            ? { field: null, message: 'Could not produce the message.' }
            : { field: fieldOfError(message), message },
        );
      },
    });
  }
}
