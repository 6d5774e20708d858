/** One Kafka record as the agent delivers it. */
export interface MessageRecord {
  partition: number;
  offset: number;
  /** Milliseconds since the epoch, or an ISO 8601 date-time text. */
  timestamp: number | string;
  key: string | null;
  keyEncoding: string;
  /** Null for a tombstone. */
  value: string | null;
  valueEncoding: string;
  headers: MessageHeader[];
  serializedValueSize: number;
  /** Set by the agent when it sent only the start of a large key. */
  keyTruncated?: boolean;
  /** Set by the agent when it sent only the start of a large value. */
  valueTruncated?: boolean;
  /** Present when the key carries a schema registry's framing. */
  keySchema?: SchemaDecoding | null;
  /** Present when the value carries a schema registry's framing. */
  valueSchema?: SchemaDecoding | null;
}

export type SchemaFormat = 'AVRO' | 'PROTOBUF' | 'JSON_SCHEMA';

/** A framed key or value: its decoded JSON, or why there is none (the raw bytes then stay the content). */
export interface SchemaDecoding {
  /** Null when the schema could not be read. */
  format: SchemaFormat | null;
  schemaId: number;
  subject: string | null;
  json: string | null;
  error: string | null;
}

/** The decoded JSON of a framed key or value when there is one, else the content as the agent sent it. */
export function shownContent(
  raw: string | null,
  schema: SchemaDecoding | null | undefined,
): string | null {
  return schema?.json ?? raw;
}

export interface MessageHeader {
  key: string;
  value: string;
}

export type BrowsePosition = 'LATEST' | 'EARLIEST' | 'OFFSET' | 'TIMESTAMP';

export const BROWSE_POSITIONS: readonly BrowsePosition[] = [
  'LATEST',
  'EARLIEST',
  'OFFSET',
  'TIMESTAMP',
];

export interface BrowseQuery {
  position: BrowsePosition;
  /** Null reads every partition. */
  partition: number | null;
  /** Only used with OFFSET. */
  offset: number | null;
  /** Milliseconds since the epoch; only used with TIMESTAMP. */
  timestamp: number | null;
  limit: number;
}

export interface BrowseResult {
  records: MessageRecord[];
  /** The read stopped because it reached the limit. */
  truncated: boolean;
}

export type PayloadEncoding = 'STRING' | 'BASE64' | 'NULL';

export interface ProduceHeader extends MessageHeader {
  encoding: 'STRING';
}

/** Every member is always sent, nulls included. */
export interface ProduceRequest {
  key: string | null;
  keyEncoding: PayloadEncoding;
  value: string | null;
  valueEncoding: PayloadEncoding;
  partition: number | null;
  headers: ProduceHeader[];
  /** With a schema the text is typed JSON, encoded and framed by the agent. */
  keySchema: SchemaChoice | null;
  valueSchema: SchemaChoice | null;
}

/** A registered schema by subject; a null version means the latest, a null message the file's first. */
export interface SchemaChoice {
  subject: string;
  version: number | null;
  /** The Protobuf message to write, by full name. */
  message: string | null;
}

export interface ProduceResult {
  partition: number;
  offset: number;
}

export interface LiveTailHandle {
  /** Closes the stream; no callback runs after it. */
  stop(): void;
}

/** The record's identity in lists: partition "-" offset. */
export function recordId(record: MessageRecord): string {
  return `${record.partition}-${record.offset}`;
}
