import { ChangeDetectionStrategy, Component, inject, input, output, signal } from '@angular/core';
import { ReactiveFormsModule } from '@angular/forms';
import { agentMessage } from '../../../core/agent-message';
import { SchemaService } from '../../schemas/schema.service';
import { SchemaFields } from './producer-form';

/**
 * The schema a key or value is written with: subject, version and, for a Protobuf file with several
 * messages, which one. "Fill from schema" reads the shape and offers it through `filled`.
 */
@Component({
  selector: 'app-schema-fields',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [ReactiveFormsModule],
  host: { class: 'mb-2 block' },
  template: `
    <div class="flex flex-wrap items-end gap-2" [formGroup]="fields()">
      <div class="min-w-48 flex-1">
        <label class="field-label" [for]="id('subject')"
          >{{ label() }} schema subject
          <span class="font-normal text-faint"
            >(optional: Avro, Protobuf or JSON Schema)</span
          ></label
        >
        <input
          class="input mono"
          autocomplete="off"
          spellcheck="false"
          formControlName="subject"
          [id]="id('subject')"
          (input)="forget()"
          [placeholder]="placeholder()"
        />
      </div>
      <div class="w-28">
        <label class="field-label" [for]="id('version')">Version</label>
        <input
          class="input mono"
          type="number"
          min="1"
          placeholder="latest"
          formControlName="version"
          [id]="id('version')"
          (input)="forget()"
        />
      </div>
      @if (messages().length > 1) {
        <div class="w-56">
          <label class="field-label" [for]="id('message')">Message</label>
          <select
            class="select mono"
            formControlName="message"
            [id]="id('message')"
            (change)="fill()"
          >
            @for (message of messages(); track message) {
              <option [value]="message">{{ message }}</option>
            }
          </select>
        </div>
      }
      <button
        type="button"
        class="btn btn-subtle"
        [disabled]="fields().controls.subject.value.trim() === ''"
        (click)="fill()"
      >
        Fill from schema
      </button>
    </div>
    @if (failure(); as message) {
      <p class="mt-1.5 text-[12px] text-danger" role="alert">{{ message }}</p>
    }
  `,
})
export class SchemaFieldsComponent {
  readonly clusterId = input.required<string>();
  readonly fields = input.required<SchemaFields>();
  /** "Key" or "Value". */
  readonly label = input.required<string>();
  readonly placeholder = input('');
  /** The skeleton's typed JSON, to put in the editor. */
  readonly filled = output<string>();
  private readonly schemas = inject(SchemaService);

  /** The Protobuf messages of the subject, known once it was read. */
  readonly messages = signal<string[]>([]);
  readonly failure = signal<string | null>(null);

  protected id(part: string): string {
    return `produce-${this.label().toLowerCase()}-${part}`;
  }

  /** Another subject or version: the messages read for the last one no longer apply. */
  forget(): void {
    this.messages.set([]);
    this.fields().controls.message.setValue(null);
  }

  /** `chosen`: the message just picked (the form may not hold it yet). */
  fill(chosen?: string): void {
    const { subject, version } = this.fields().getRawValue();
    const message = chosen ?? this.fields().controls.message.value;
    this.failure.set(null);
    this.schemas.skeleton(this.clusterId(), subject.trim(), version, message).subscribe({
      next: (skeleton) => {
        this.messages.set(skeleton.messages);
        this.fields().controls.message.setValue(message ?? skeleton.messages[0] ?? null);
        this.filled.emit(skeleton.json);
      },
      error: (error: unknown) =>
        this.failure.set(agentMessage(error) ?? 'The schema could not be read.'),
    });
  }
}
