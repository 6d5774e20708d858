import { HttpClient, HttpErrorResponse, HttpEvent } from '@angular/common/http';
import { Injectable, inject } from '@angular/core';
import { Observable } from 'rxjs';
import { agentMessage } from '../../../core/agent-message';
import { MessageRecord } from '../message.models';
import { MessageService } from '../message.service';
import { EventStreamReader } from './event-stream-reader';
import { ExportLineCounter, dispositionFileName, exportFailure } from './export-lines';
import {
  CopyTarget,
  ExportRange,
  ImportOptions,
  ImportResult,
  SearchDone,
  SearchProgress,
  SearchQuery,
  StreamHandle,
  StreamListener,
} from './search.models';

/** What an export is of: the browsed range, or a search's matches. */
export type ExportSelection = { range: ExportRange } | { search: SearchQuery };

export interface ExportOutcome {
  blob: Blob;
  fileName: string;
  lines: number;
  /** Set when the agent stopped the export early; the file is incomplete. */
  error: string | null;
}

export interface ExportHandle {
  stop(): void;
  /** Resolves with the file once the agent has sent it all; rejects with a message. */
  readonly result: Promise<ExportOutcome>;
}

/**
 * The agent's search, export, import and copy endpoints. Searches and copies are read with
 * fetch rather than EventSource, so a refused request shows the agent's own message (an
 * invalid pattern, a missing topic) and a copy can be a POST.
 */
@Injectable({ providedIn: 'root' })
export class SearchService {
  private readonly http = inject(HttpClient);
  private readonly messages = inject(MessageService);

  search(
    clusterId: string,
    topic: string,
    query: SearchQuery,
    listener: StreamListener,
  ): StreamHandle {
    const url = `${this.messages.messagesUrl(clusterId, topic)}/search?${searchParams(query)}`;
    return openStream(url, { method: 'GET' }, listener);
  }

  copy(
    clusterId: string,
    topic: string,
    selection: ExportSelection,
    target: CopyTarget,
    listener: StreamListener,
  ): StreamHandle {
    return openStream(
      `${this.messages.messagesUrl(clusterId, topic)}/copy`,
      {
        method: 'POST',
        headers: { 'Content-Type': 'application/json' },
        body: JSON.stringify({ ...copySelection(selection), ...target }),
      },
      listener,
    );
  }

  exportRecords(
    clusterId: string,
    topic: string,
    selection: ExportSelection,
    onProgress: (lines: number, total: number) => void,
  ): ExportHandle {
    const abort = new AbortController();
    const url = `${this.messages.messagesUrl(clusterId, topic)}/export?${exportParams(selection)}`;
    const result = (async (): Promise<ExportOutcome> => {
      const response = await fetch(url, { signal: abort.signal });
      if (!response.ok || response.body === null) {
        throw new Error(await failureMessage(response));
      }
      const total = Number(response.headers.get('X-Export-Total') ?? '0');
      const counter = new ExportLineCounter();
      const chunks: Uint8Array<ArrayBuffer>[] = [];
      const reader = response.body.getReader();
      for (let read = await reader.read(); !read.done; read = await reader.read()) {
        chunks.push(read.value);
        counter.push(read.value);
        onProgress(counter.count, total);
      }
      const blob = new Blob(chunks, { type: 'application/x-ndjson' });
      const tail = await blob.slice(Math.max(0, blob.size - 4096)).text();
      return {
        blob,
        fileName: dispositionFileName(
          response.headers.get('Content-Disposition'),
          `${topic}.ndjson`,
        ),
        lines: counter.count,
        error: exportFailure(tail),
      };
    })();
    return { stop: () => abort.abort(), result };
  }

  /** Sends the file as it is; progress events tell how much of it went. */
  importFile(
    clusterId: string,
    topic: string,
    file: Blob,
    options: ImportOptions,
  ): Observable<HttpEvent<ImportResult>> {
    const params: Record<string, string> = {
      keepPartition: String(options.keepPartition),
      keepTimestamps: String(options.keepTimestamps),
    };
    if (options.rate !== null) params['rate'] = String(options.rate);
    return this.http.post<ImportResult>(
      `${this.messages.messagesUrl(clusterId, topic)}/import`,
      file,
      {
        params,
        headers: { 'Content-Type': 'application/x-ndjson' },
        reportProgress: true,
        observe: 'events',
      },
    );
  }
}

/** q, in, mode, caseSensitive and maxMatches always; field only for JSON_FIELD; the range when set. */
export function searchParams(query: SearchQuery): URLSearchParams {
  const params = new URLSearchParams({
    q: query.q,
    in: query.in,
    mode: query.mode,
    caseSensitive: String(query.caseSensitive),
    maxMatches: String(query.maxMatches),
  });
  if (query.mode === 'JSON_FIELD' && query.field !== null) params.set('field', query.field);
  setRange(params, query);
  return params;
}

/** A search's matches (up to its most matches) or the browsed range from its start to the end. */
export function exportParams(selection: ExportSelection): URLSearchParams {
  if ('search' in selection) {
    const params = searchParams(selection.search);
    params.delete('maxMatches');
    params.set('limit', String(selection.search.maxMatches));
    return params;
  }
  const { position, partition, offset, timestamp, limit } = selection.range;
  const params = new URLSearchParams({ position });
  if (partition !== null) params.set('partition', String(partition));
  if (position === 'OFFSET') params.set('offset', String(offset ?? 0));
  if (position === 'TIMESTAMP' && timestamp !== null) params.set('timestamp', String(timestamp));
  if (position === 'LATEST') params.set('limit', String(limit));
  return params;
}

/** The copy request's selection members, in the agent's terms. */
export function copySelection(selection: ExportSelection): Record<string, unknown> {
  if ('search' in selection) {
    const {
      q,
      in: scope,
      mode,
      field,
      caseSensitive,
      partition,
      from,
      to,
      maxMatches,
    } = selection.search;
    return {
      q,
      in: scope,
      mode,
      field: mode === 'JSON_FIELD' ? field : null,
      caseSensitive,
      partition,
      from,
      to,
      limit: maxMatches,
    };
  }
  const { position, partition, offset, timestamp, limit } = selection.range;
  return {
    partition,
    fromOffset: position === 'OFFSET' ? (offset ?? 0) : null,
    from: position === 'TIMESTAMP' ? timestamp : null,
    latest: position === 'LATEST' ? limit : null,
  };
}

function setRange(params: URLSearchParams, query: SearchQuery): void {
  if (query.partition !== null) params.set('partition', String(query.partition));
  if (query.from !== null) params.set('from', String(query.from));
  if (query.to !== null) params.set('to', String(query.to));
}

/** Reads an event stream with fetch; every listener call stops once `stop()` was called. */
function openStream(url: string, init: RequestInit, listener: StreamListener): StreamHandle {
  const abort = new AbortController();
  let stopped = false;
  const read = async () => {
    const response = await fetch(url, { ...init, signal: abort.signal });
    if (!response.ok || response.body === null) {
      throw new Error(await failureMessage(response));
    }
    const reader = response.body.pipeThrough(new TextDecoderStream()).getReader();
    const events = new EventStreamReader();
    for (let chunk = await reader.read(); !chunk.done; chunk = await reader.read()) {
      for (const event of events.push(chunk.value)) {
        if (stopped) return;
        const data: unknown = JSON.parse(event.data);
        if (event.type === 'progress') listener.progress(data as SearchProgress);
        if (event.type === 'match') listener.match?.(data as MessageRecord);
        if (event.type === 'done') {
          listener.done(data as SearchDone);
          return;
        }
      }
    }
    throw new Error('The stream ended before the agent said it was done.');
  };
  read().catch((error: unknown) => {
    if (!stopped)
      listener.error(
        error instanceof Error && error.name !== 'TypeError'
          ? error.message
          : 'The agent could not be reached.',
      );
  });
  return {
    stop: () => {
      stopped = true;
      abort.abort();
    },
  };
}

/** The agent's error message through the one reader of its error body, or the status. */
async function failureMessage(response: Response): Promise<string> {
  const body: unknown = await response.json().catch(() => null);
  return (
    agentMessage(new HttpErrorResponse({ error: body, status: response.status })) ??
    `The agent answered ${response.status}.`
  );
}
