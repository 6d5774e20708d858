import { ProduceRequest } from '../message.models';
import { ProducerFormValue, buildProduceRequest } from './producer-form';

const EMPTY: ProducerFormValue = {
  key: '',
  keyEncoding: 'STRING',
  value: '',
  valueEncoding: 'STRING',
  partition: null,
  headers: [],
  valueSubject: '',
  valueVersion: null,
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
      { value: '{"a":1}', valueSubject: ' orders-value ', valueVersion: 2 },
      {
        value: '{"a":1}',
        valueEncoding: 'STRING',
        valueSchema: { subject: 'orders-value', version: 2 },
      },
    ],
    [
      'a subject is ignored for Base64 bytes',
      { value: 'AAEC', valueEncoding: 'BASE64', valueSubject: 'orders-value' },
      { valueSchema: null },
    ],
  ])('%s', (_, form, expected) => {
    expect(buildProduceRequest({ ...EMPTY, ...form })).toEqual(
      expect.objectContaining(expected as Record<string, unknown>),
    );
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
