import { HttpClient, HttpParams } from '@angular/common/http';
import { Injectable, inject } from '@angular/core';
import { Observable } from 'rxjs';
import { BackendService } from '../../core/backend.service';
import { percentEncode } from '../../core/percent-encode';
import {
  BrowseQuery,
  BrowseResult,
  LiveTailHandle,
  MessageRecord,
  ProduceRequest,
  ProduceResult,
} from './message.models';

export const LIVE_TAIL_DISCONNECTED = 'Live tail disconnected.';

/** The agent's message endpoints: bounded reads, single writes and the live stream. */
@Injectable({ providedIn: 'root' })
export class MessageService {
  private readonly http = inject(HttpClient);
  private readonly backend = inject(BackendService);

  messagesUrl(clusterId: string, topicName: string): string {
    return `${this.backend.apiBase()}/clusters/${clusterId}/topics/${percentEncode(topicName)}/messages`;
  }

  browse(clusterId: string, topicName: string, query: BrowseQuery): Observable<BrowseResult> {
    return this.http.get<BrowseResult>(this.messagesUrl(clusterId, topicName), {
      params: browseParams(query),
    });
  }

  produce(
    clusterId: string,
    topicName: string,
    request: ProduceRequest,
  ): Observable<ProduceResult> {
    return this.http.post<ProduceResult>(this.messagesUrl(clusterId, topicName), request);
  }

  /**
   * Follows new records over server-sent events. The browser's own reconnection is the only
   * retry; `onError` hears only of a stream that is closed for good.
   */
  liveTail(
    clusterId: string,
    topicName: string,
    partition: number | null,
    onMessage: (record: MessageRecord) => void,
    onError: (text: string) => void,
  ): LiveTailHandle {
    const query = partition === null ? '' : `?partition=${partition}`;
    const url = `${this.messagesUrl(clusterId, topicName)}/stream${query}`;
    const source = openStream(url, onMessage, onError);
    return {
      stop: () => {
        source.onmessage = null;
        source.onerror = null;
        source.close();
      },
    };
  }
}

function openStream(
  url: string,
  onMessage: (record: MessageRecord) => void,
  onError: (text: string) => void,
): EventSource {
  const source = new EventSource(url);
  source.onmessage = (event: MessageEvent<string>) => {
    let record: MessageRecord;
    try {
      record = JSON.parse(event.data);
    } catch {
      return; // one unreadable event is skipped, the stream goes on
    }
    onMessage(record);
  };
  source.onerror = () => {
    // While the browser reconnects by itself the state is CONNECTING; CLOSED means it gave up.
    if (source.readyState === EventSource.CLOSED) {
      onError(LIVE_TAIL_DISCONNECTED);
    }
  };
  return source;
}

/** position and limit always; partition when set; offset or timestamp only for their position. */
export function browseParams(query: BrowseQuery): HttpParams {
  let params = new HttpParams().set('position', query.position).set('limit', String(query.limit));
  if (query.partition !== null) {
    params = params.set('partition', String(query.partition));
  }
  if (query.position === 'OFFSET' && query.offset !== null) {
    params = params.set('offset', String(query.offset));
  }
  if (query.position === 'TIMESTAMP' && query.timestamp !== null) {
    params = params.set('timestamp', String(query.timestamp));
  }
  return params;
}
