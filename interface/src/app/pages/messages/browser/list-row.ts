import { localTime } from '../../../shared/local-time.pipe';
import { MessageRecord, recordId, shownContent } from '../message.models';

/** A row shows at most this much of a value; the ellipsis cuts it anyway. */
const PREVIEW_CHARS = 240;

/** What one list row shows, worked out once per record rather than at every refresh. */
export interface ListRow {
  id: string;
  record: MessageRecord;
  place: string;
  /** Null when the key is absent or empty. */
  key: string | null;
  preview: string;
  clock: string;
}

export function toListRow(record: MessageRecord): ListRow {
  return {
    id: recordId(record),
    record,
    place: `${record.partition}:${record.offset}`,
    key:
      record.key === null || record.key === '' ? null : shownContent(record.key, record.keySchema),
    preview: (shownContent(record.value, record.valueSchema) ?? '').slice(0, PREVIEW_CHARS),
    clock: localTime(record.timestamp, 'clock'),
  };
}
