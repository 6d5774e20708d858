import { ChangeDetectionStrategy, Component, computed, input } from '@angular/core';
import { SchemaDecoding, SchemaFormat } from '../message.models';

const FORMAT_NAMES: Record<SchemaFormat, string> = {
  AVRO: 'Avro',
  PROTOBUF: 'Protobuf',
  JSON_SCHEMA: 'JSON Schema',
};

/** Says how a framed key or value was decoded ("Avro · schema 42 · orders-value"), or why it was not. */
@Component({
  selector: 'app-schema-badge',
  changeDetection: ChangeDetectionStrategy.OnPush,
  host: {
    class: 'badge ml-1',
    '[class.badge-accent]': '!decoding().error',
    '[class.badge-danger]': '!!decoding().error',
    '[title]': 'decoding().error ?? ""',
  },
  template: `{{ label() }}`,
})
export class SchemaBadgeComponent {
  readonly decoding = input.required<SchemaDecoding>();

  readonly label = computed(() => {
    const { format, schemaId, subject, error } = this.decoding();
    const parts = [format ? FORMAT_NAMES[format] : 'Schema', `schema ${schemaId}`];
    if (subject) {
      parts.push(subject);
    }
    return error ? `${parts.join(' · ')} · not decoded` : parts.join(' · ');
  });
}
