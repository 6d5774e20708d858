import { ProduceRequest } from '../message.models';
import { ProducerFormValue, buildProduceRequest, fieldOfError } from './producer-form';

const EMPTY: ProducerFormValue = {
  key: '',
  keyEncoding: 'STRING',
  value: '',
  valueEncoding: 'STRING',
  partition: null,
  headers: [],
  keySchema: { subject: '', version: null, message: null },
  valueSchema: { subject: '', version: null, message: null },
};

describe('buildProduceRequest', () => {
  it.each<[string, Partial<ProducerFormValue>, Partial<ProduceRequest>]>([
    [
      'nothing at all',
      { valueEncoding: 'NULL' },
      {
        key: null,
        keyEncoding: 'NULL',
        value: null,
        valueEncoding: 'NULL',
        partition: null,
        headers: [],
      },
    ],
    [
      'a blank BASE64 key is no key',
      { key: '   ', keyEncoding: 'BASE64' },
      { key: null, keyEncoding: 'NULL' },
    ],
    [
      'a key keeps its spaces',
      { key: ' k 1 ', keyEncoding: 'BASE64' },
      { key: ' k 1 ', keyEncoding: 'BASE64' },
    ],
    [
      'NULL drops typed text',
      { value: '{"a":1}', valueEncoding: 'NULL' },
      { value: null, valueEncoding: 'NULL' },
    ],
    ['an empty STRING value stays empty', { value: '' }, { value: '', valueEncoding: 'STRING' }],
    ['a value goes as typed', { value: ' {"a": 1}\n' }, { value: ' {"a": 1}\n' }],
    [
      'BASE64 value',
      { value: 'AAEC', valueEncoding: 'BASE64' },
      { value: 'AAEC', valueEncoding: 'BASE64' },
    ],
    ['partition 0 is a partition', { partition: 0 }, { partition: 0 }],
    [
      'header keys are trimmed and keyless rows dropped',
      {
        headers: [
          { key: ' a ', value: '1' },
          { key: '', value: 'x' },
          { key: '  ', value: 'y' },
          { key: 'b', value: '' },
        ],
      },
      {
        headers: [
          { key: 'a', value: '1', encoding: 'STRING' },
          { key: 'b', value: '', encoding: 'STRING' },
        ],
      },
    ],
    [
      'a value subject makes the value typed JSON for that schema',
      { value: '{"a":1}', valueSchema: { subject: ' orders-value ', version: 2, message: null } },
      {
        value: '{"a":1}',
        valueEncoding: 'STRING',
        valueSchema: { subject: 'orders-value', version: 2, message: null },
      },
    ],
    [
      'a key subject and a Protobuf message',
      {
        key: '{"id":1}',
        keySchema: { subject: 'orders-key', version: null, message: 'shop.Key' },
      },
      { keySchema: { subject: 'orders-key', version: null, message: 'shop.Key' } },
    ],
    [
      'a subject is ignored for Base64 bytes and for no key',
      {
        value: 'AAEC',
        valueEncoding: 'BASE64',
        valueSchema: { subject: 'orders-value', version: null, message: null },
        keySchema: { subject: 'orders-key', version: null, message: null },
      },
      { valueSchema: null, keySchema: null },
    ],
  ])('%s', (_, form, expected) => {
    expect(buildProduceRequest({ ...EMPTY, ...form })).toEqual(
      expect.objectContaining(expected as Record<string, unknown>),
    );
  });

  it.each([
    ['value.payer.name is required', 'value'],
    ['value/home: required property', 'value'],
    ['key is not valid JSON: x', 'key'],
    ['keySchema.subject is required', 'key'],
    ['valueSchema needs a schema registry; this cluster has none', 'value'],
    ['Topic orders does not exist', null],
    ['keyboard', null],
  ])('places "%s" on the %s editor', (message, field) => {
    expect(fieldOfError(message)).toBe(field);
  });

  it('always writes every member, in order', () => {
    expect(Object.keys(buildProduceRequest(EMPTY))).toEqual([
      'key',
      'keyEncoding',
      'value',
      'valueEncoding',
      'partition',
      'headers',
      'keySchema',
      'valueSchema',
    ]);
  });
});
