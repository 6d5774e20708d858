import { HttpClient, HttpParams } from '@angular/common/http';
import { Injectable, inject } from '@angular/core';
import { Observable } from 'rxjs';
import { ConfigUpdate, PageResult } from '../../core/api.models';
import { BackendService } from '../../core/backend.service';
import { percentEncode } from '../../core/percent-encode';
import { CreateTopicRequest, TopicDetail, TopicRef, TopicSummary } from './topic.models';

/** The agent's topic endpoints; stateless, catches nothing. */
@Injectable({ providedIn: 'root' })
export class TopicService {
  private readonly http = inject(HttpClient);
  private readonly backend = inject(BackendService);

  list(
    clusterId: string,
    search: string,
    includeInternal: boolean,
    page: number,
    size: number,
    fresh = false,
  ): Observable<PageResult<TopicSummary>> {
    let params = listParams(search, includeInternal, page, size);
    // The agent keeps the topic names a few seconds; a refresh asks it to list them again.
    if (fresh) params = params.set('fresh', 'true');
    return this.http.get<PageResult<TopicSummary>>(this.topicsUrl(clusterId), { params });
  }

  get(clusterId: string, name: string): Observable<TopicDetail> {
    return this.http.get<TopicDetail>(this.topicUrl(clusterId, name));
  }

  create(clusterId: string, request: CreateTopicRequest): Observable<TopicRef> {
    return this.http.post<TopicRef>(this.topicsUrl(clusterId), request);
  }

  delete(clusterId: string, name: string): Observable<unknown> {
    return this.http.delete(this.topicUrl(clusterId, name));
  }

  updateConfig(clusterId: string, name: string, update: ConfigUpdate): Observable<unknown> {
    return this.http.put<unknown>(`${this.topicUrl(clusterId, name)}/config`, update);
  }

  /** `totalCount` is the new total, not the number to add. */
  addPartitions(clusterId: string, name: string, totalCount: number): Observable<unknown> {
    return this.http.post(`${this.topicUrl(clusterId, name)}/partitions`, { totalCount });
  }

  clone(clusterId: string, name: string, newName: string): Observable<TopicRef> {
    return this.http.post<TopicRef>(`${this.topicUrl(clusterId, name)}/clone`, { newName });
  }

  rename(clusterId: string, name: string, newName: string): Observable<TopicRef> {
    return this.http.post<TopicRef>(`${this.topicUrl(clusterId, name)}/rename`, { newName });
  }

  /** The cluster id goes in as given; only the topic name is encoded. */
  topicUrl(clusterId: string, name: string): string {
    return `${this.topicsUrl(clusterId)}/${percentEncode(name)}`;
  }

  private topicsUrl(clusterId: string): string {
    return `${this.backend.apiBase()}/clusters/${clusterId}/topics`;
  }
}

/** Query of a listing, in the agent's order; `search` only when there is one. */
export function listParams(
  search: string,
  includeInternal: boolean,
  page: number,
  size: number,
): HttpParams {
  let params = new HttpParams()
    .set('page', page)
    .set('size', size)
    .set('includeInternal', includeInternal ? 'true' : 'false');
  if (search !== '') {
    params = params.set('search', search);
  }
  return params;
}
