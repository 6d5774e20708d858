import {
  AdditionRow,
  OverrideRow,
  configUpdate,
  editableOverrides,
  isEmptyUpdate,
} from './config-diff';
import { ConfigEntry } from '../core/api.models';

const original = new Map<string, string | null>([
  ['retention.ms', '60000'],
  ['cleanup.policy', 'compact'],
  ['message.format', null],
]);
const unchanged: OverrideRow[] = [
  { key: 'retention.ms', value: '60000', reset: false },
  { key: 'cleanup.policy', value: 'compact', reset: false },
  { key: 'message.format', value: '', reset: false },
];
const withRow = (key: string, change: Partial<OverrideRow>) =>
  unchanged.map((row) => (row.key === key ? { ...row, ...change } : row));

describe('configUpdate', () => {
  it.each<[string, OverrideRow[], AdditionRow[], { set: Record<string, string>; reset: string[] }]>(
    [
      ['nothing touched', unchanged, [], { set: {}, reset: [] }],
      [
        'a value changed and changed back',
        withRow('retention.ms', { value: '60000' }),
        [],
        { set: {}, reset: [] },
      ],
      [
        'a null original given a value',
        withRow('message.format', { value: 'v2' }),
        [],
        { set: { 'message.format': 'v2' }, reset: [] },
      ],
      [
        'a changed value',
        withRow('retention.ms', { value: '120000' }),
        [],
        { set: { 'retention.ms': '120000' }, reset: [] },
      ],
      [
        'a cleared value',
        withRow('cleanup.policy', { value: '' }),
        [],
        { set: { 'cleanup.policy': '' }, reset: [] },
      ],
      [
        'a value padded with blanks, sent untrimmed',
        withRow('retention.ms', { value: ' 60000 ' }),
        [],
        { set: { 'retention.ms': ' 60000 ' }, reset: [] },
      ],
      [
        'a ticked reset, whatever the value holds',
        withRow('retention.ms', { value: '1', reset: true }),
        [],
        { set: {}, reset: ['retention.ms'] },
      ],
      [
        'an addition with a padded key',
        unchanged,
        [{ key: ' retention.bytes ', value: '10' }],
        { set: { 'retention.bytes': '10' }, reset: [] },
      ],
      [
        'an addition with an empty or blank key',
        unchanged,
        [
          { key: '', value: 'x' },
          { key: '   ', value: 'y' },
        ],
        { set: {}, reset: [] },
      ],
      [
        'an addition over a changed row of the same key',
        withRow('retention.ms', { value: '5' }),
        [{ key: 'retention.ms', value: '9' }],
        { set: { 'retention.ms': '9' }, reset: [] },
      ],
      [
        'two additions of one key',
        unchanged,
        [
          { key: 'segment.ms', value: '1' },
          { key: 'segment.ms', value: '2' },
        ],
        { set: { 'segment.ms': '2' }, reset: [] },
      ],
    ],
  )('%s', (_case, overrides, additions, expected) => {
    expect(configUpdate(original, overrides, additions)).toEqual(expected);
  });

  it('tells an empty update apart', () => {
    expect(isEmptyUpdate({ set: {}, reset: [] })).toBe(true);
    expect(isEmptyUpdate({ set: { a: '' }, reset: [] })).toBe(false);
    expect(isEmptyUpdate({ set: {}, reset: ['a'] })).toBe(false);
  });
});

describe('editableOverrides', () => {
  const entry = (name: string, flags: Partial<ConfigEntry>): ConfigEntry => ({
    name,
    value: 'v',
    source: 'DYNAMIC_TOPIC',
    isDefault: false,
    readOnly: false,
    sensitive: false,
    ...flags,
  });

  it('leaves out defaults, read-only and sensitive entries, keeping the order of the rest', () => {
    const configs = [
      entry('a', {}),
      entry('b', { isDefault: true }),
      entry('c', { readOnly: true }),
      entry('d', { sensitive: true }),
      entry('e', {}),
    ];
    expect(editableOverrides(configs).map((e) => e.name)).toEqual(['a', 'e']);
  });

  it("takes the caller's idea of an override, e.g. a broker's dynamic entries only", () => {
    const configs = [
      entry('static', { source: 'STATIC_BROKER' }),
      entry('dynamic', { source: 'DYNAMIC_BROKER' }),
      entry('cluster-wide', { source: 'DYNAMIC_DEFAULT_BROKER' }),
      entry('password', { source: 'DYNAMIC_BROKER', sensitive: true }),
    ];
    const own = (e: ConfigEntry) => e.source === 'DYNAMIC_BROKER';
    expect(editableOverrides(configs, own).map((e) => e.name)).toEqual(['dynamic']);
  });
});
