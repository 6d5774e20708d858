import { MessageRecord } from '../app/pages/messages/message.models';

/** A small string record at a given place, for tests. */
export function record(offset: number, partition = 0): MessageRecord {
  return {
    partition,
    offset,
    timestamp: 1714559400000 + offset,
    key: null,
    keyEncoding: 'NULL',
    value: `v${offset}`,
    valueEncoding: 'STRING',
    headers: [],
    serializedValueSize: 2,
  };
}
