/** Which parts of a record a search looks at. */
export type SearchScope = 'ANY' | 'KEY' | 'VALUE' | 'HEADERS';
export const SEARCH_SCOPES: readonly SearchScope[] = ['ANY', 'KEY', 'VALUE', 'HEADERS'];

/** How the query is compared. */
export type SearchMode = 'CONTAINS' | 'REGEX' | 'EXACT_KEY' | 'JSON_FIELD';
export const SEARCH_MODES: readonly SearchMode[] = ['CONTAINS', 'REGEX', 'EXACT_KEY', 'JSON_FIELD'];

/** The record selection a search, export or copy works on; null members are left to the agent. */
export interface RecordSelection {
  partition: number | null;
  /** Milliseconds since the epoch. */
  from: number | null;
  to: number | null;
}

export interface SearchQuery extends RecordSelection {
  q: string;
  in: SearchScope;
  mode: SearchMode;
  /** A JSON pointer such as /customer/id; only with JSON_FIELD. */
  field: string | null;
  caseSensitive: boolean;
  maxMatches: number;
}

export interface PartitionProgress {
  partition: number;
  start: number;
  position: number;
  end: number;
}

export interface SearchProgress {
  /** Offsets read so far, of `total` in the range fixed at the start. */
  scanned: number;
  total: number;
  matched: number;
  elapsedMs: number;
  partitions: PartitionProgress[];
  /** Set when an exact key made the search read only the partition it maps to. */
  keyPartition: number | null;
}

export type EndReason = 'COMPLETED' | 'LIMIT' | 'CANCELLED' | 'TIMEOUT' | 'FAILED';

export interface SearchDone {
  reason: EndReason;
  scanned: number;
  total: number;
  matched: number;
  elapsedMs: number;
  error: string | null;
  /** A copy's figures; null for a search. */
  produced: number | null;
  failed: number | null;
}

export interface ImportOptions {
  keepPartition: boolean;
  keepTimestamps: boolean;
  /** Records a second; null for no limit. */
  rate: number | null;
}

export interface ImportResult {
  produced: number;
  failed: number;
  firstError: { line: number; message: string } | null;
  complete: boolean;
}

/** The browse position an export of the browsed range starts from. */
export interface ExportRange {
  position: 'LATEST' | 'EARLIEST' | 'OFFSET' | 'TIMESTAMP';
  partition: number | null;
  offset: number | null;
  timestamp: number | null;
  /** With LATEST: how many of each partition's newest records. */
  limit: number;
}

export interface CopyTarget {
  targetClusterId: string;
  targetTopic: string;
  keepPartition: boolean;
  keepTimestamps: boolean;
  rate: number | null;
}

/** One line of an export, as the agent writes it. */
export interface ExportedLine {
  topic: string;
  partition: number;
  offset: number;
  timestamp: number;
  timestampType: string;
  key: string | null;
  value: string | null;
  headers: { key: string; value: string | null }[];
}

/** Events of a search or copy stream. */
export interface StreamListener {
  progress(progress: SearchProgress): void;
  match?(record: import('../message.models').MessageRecord): void;
  done(done: SearchDone): void;
  /** The stream could not open (the agent's message) or broke off. */
  error(message: string): void;
}

export interface StreamHandle {
  /** Closes the stream, which cancels the job; no listener call follows. */
  stop(): void;
}
