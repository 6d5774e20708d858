import { FormArray, FormControl, FormGroup, Validators } from '@angular/forms';
import { PayloadEncoding, ProduceRequest } from '../message.models';

export type HeaderRow = FormGroup<{ key: FormControl<string>; value: FormControl<string> }>;

export type ProducerForm = FormGroup<{
  key: FormControl<string>;
  keyEncoding: FormControl<PayloadEncoding>;
  value: FormControl<string>;
  valueEncoding: FormControl<PayloadEncoding>;
  partition: FormControl<number | null>;
  headers: FormArray<HeaderRow>;
  valueSubject: FormControl<string>;
  valueVersion: FormControl<number | null>;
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
    valueSubject: new FormControl('', { nonNullable: true }),
    valueVersion: new FormControl<number | null>(null, Validators.min(1)),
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
 * unless its encoding is NULL. Header keys are trimmed and rows without a key are dropped. A value
 * subject makes the value typed JSON for the agent to encode with that subject's schema.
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
    keySchema: null,
    valueSchema:
      form.valueSubject.trim() === '' || form.valueEncoding !== 'STRING'
        ? null
        : { subject: form.valueSubject.trim(), version: form.valueVersion },
  };
}
