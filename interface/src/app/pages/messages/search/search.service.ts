import { HttpClient, HttpErrorResponse, HttpEvent } from '@angular/common/http';
import { Injectable, inject } from '@angular/core';
import { Observable, firstValueFrom } from 'rxjs';
import { BackendService } from '../../../core/backend.service';
import { agentMessage } from '../../../core/agent-message';
import { MessageRecord } from '../message.models';
import { MessageService } from '../message.service';
import { EventStreamReader } from './event-stream-reader';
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
  fileName: string;
  lines: number;
  /** Set when the export ended early; the saved file is incomplete and says so on its last line. */
  error: string | null;
}

export interface ExportHandle {
  stop(): void;
  /** Resolves once the agent has written the whole file to the download; rejects with a message. */
  readonly result: Promise<ExportOutcome>;
}

/** The agent's answer to an export ticket: the download's single-use address and the progress id. */
interface ExportTicket {
  path: string;
  id: string;
  fileName: string;
  total: number;
}

interface ExportProgress {
  lines: number;
  total: number;
  done: boolean;
  error: string | null;
}

/** How often the page asks how far a download has come. */
const EXPORT_PROGRESS_EVERY_MS = 250;

/**
 * The agent's search, export, import and copy endpoints. Searches and copies are read with
 * fetch rather than EventSource, so a refused request shows the agent's own message (an
 * invalid pattern, a missing topic) and a copy can be a POST.
 */
@Injectable({ providedIn: 'root' })
export class SearchService {
  private readonly http = inject(HttpClient);
  private readonly messages = inject(MessageService);
  private readonly backend = inject(BackendService);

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

  /**
   * The browser downloads the file from the agent itself (the window saves it to disk), so the page
   * never holds it: the page asks for a single-use ticket, opens its address, and reads the
   * download's progress by id until the agent says it is done.
   */
  exportRecords(
    clusterId: string,
    topic: string,
    selection: ExportSelection,
    onProgress: (lines: number, total: number) => void,
  ): ExportHandle {
    const origin = this.backend.origin();
    let stopped = false;
    let exportId: string | null = null;
    const result = (async (): Promise<ExportOutcome> => {
      const url = `${this.messages.messagesUrl(clusterId, topic)}/export/ticket?${exportParams(selection)}`;
      const ticket = await firstValueFrom(this.http.post<ExportTicket>(url, {}));
      exportId = ticket.id;
      if (stopped) {
        await this.stopExport(ticket.id);
        throw new Error('The export was stopped.');
      }
      onProgress(0, ticket.total);
      openDownload(origin + ticket.path);
      for (;;) {
        await new Promise((resolve) => setTimeout(resolve, EXPORT_PROGRESS_EVERY_MS));
        const progress = await firstValueFrom(
          this.http.get<ExportProgress>(`${this.backend.apiBase()}/exports/${ticket.id}`),
        );
        onProgress(progress.lines, progress.total);
        if (progress.done) {
          return { fileName: ticket.fileName, lines: progress.lines, error: progress.error };
        }
      }
    })().catch((error: unknown) => {
      throw error instanceof HttpErrorResponse
        ? new Error(agentMessage(error) ?? 'The agent could not be reached.')
        : error;
    });
    return {
      stop: () => {
        stopped = true;
        if (exportId !== null) void this.stopExport(exportId);
      },
      result,
    };
  }

  private stopExport(id: string): Promise<unknown> {
    return firstValueFrom(this.http.delete(`${this.backend.apiBase()}/exports/${id}`)).catch(
      () => null,
    );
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

/** Opens the download's address; the browser (or the window) saves what it answers as a file. */
function openDownload(url: string): void {
  const link = document.createElement('a');
  link.href = url;
  link.click();
}

/** The agent's error message through the one reader of its error body, or the status. */
async function failureMessage(response: Response): Promise<string> {
  const body: unknown = await response.json().catch(() => null);
  return (
    agentMessage(new HttpErrorResponse({ error: body, status: response.status })) ??
    `The agent answered ${response.status}.`
  );
}
