import { FormArray, FormControl, FormGroup, Validators } from '@angular/forms';
import { PayloadEncoding, ProduceRequest, SchemaChoice } from '../message.models';

export type HeaderRow = FormGroup<{ key: FormControl<string>; value: FormControl<string> }>;

/** A registered schema to write a key or value with: subject, version (null: latest), Protobuf message. */
export type SchemaFields = FormGroup<{
  subject: FormControl<string>;
  version: FormControl<number | null>;
  message: FormControl<string | null>;
}>;

export type ProducerForm = FormGroup<{
  key: FormControl<string>;
  keyEncoding: FormControl<PayloadEncoding>;
  value: FormControl<string>;
  valueEncoding: FormControl<PayloadEncoding>;
  partition: FormControl<number | null>;
  headers: FormArray<HeaderRow>;
  keySchema: SchemaFields;
  valueSchema: SchemaFields;
}>;

export type ProducerFormValue = ReturnType<ProducerForm['getRawValue']>;

/** Only a negative partition makes the form invalid. */
export function createProducerForm(): ProducerForm {
  return new FormGroup({
    key: new FormControl('', { nonNullable: true }),
    keyEncoding: new FormControl<PayloadEncoding>('STRING', { nonNullable: true }),
    value: new FormControl('', { nonNullable: true }),
    valueEncoding: new FormControl<PayloadEncoding>('STRING', { nonNullable: true }),
    partition: new FormControl<number | null>(null, Validators.min(0)),
    headers: new FormArray<HeaderRow>([]),
    keySchema: createSchemaFields(),
    valueSchema: createSchemaFields(),
  });
}

function createSchemaFields(): SchemaFields {
  return new FormGroup({
    subject: new FormControl('', { nonNullable: true }),
    version: new FormControl<number | null>(null, Validators.min(1)),
    message: new FormControl<string | null>(null),
  });
}

export function createHeaderRow(): HeaderRow {
  return new FormGroup({
    key: new FormControl('', { nonNullable: true }),
    value: new FormControl('', { nonNullable: true }),
  });
}

/**
 * A blank key means no key; a key that is not blank goes as typed. The value goes as typed
 * unless its encoding is NULL. Header keys are trimmed and rows without a key are dropped. A subject
 * makes a text key or value typed JSON for the agent to encode with that subject's schema.
 */
export function buildProduceRequest(form: ProducerFormValue): ProduceRequest {
  const key = form.key.trim() === '' ? null : form.key;
  return {
    key,
    keyEncoding: key === null ? 'NULL' : form.keyEncoding,
    value: form.valueEncoding === 'NULL' ? null : form.value,
    valueEncoding: form.valueEncoding,
    partition: form.partition,
    headers: form.headers
      .map((row) => ({ key: row.key.trim(), value: row.value, encoding: 'STRING' as const }))
      .filter((header) => header.key !== ''),
    keySchema: key === null || form.keyEncoding !== 'STRING' ? null : schemaChoice(form.keySchema),
    valueSchema: form.valueEncoding !== 'STRING' ? null : schemaChoice(form.valueSchema),
  };
}

function schemaChoice(fields: ProducerFormValue['valueSchema']): SchemaChoice | null {
  const subject = fields.subject.trim();
  return subject === '' ? null : { subject, version: fields.version, message: fields.message };
}

/** Which editor an agent's message is about: it names the member first ("value.payer.name is required"). */
export function fieldOfError(message: string): 'key' | 'value' | null {
  const named = /^(key|value)(Schema)?\b/.exec(message);
  return named === null ? null : (named[1] as 'key' | 'value');
}
