import { HttpClient, HttpParams } from '@angular/common/http';
import { Injectable, inject } from '@angular/core';
import { Observable } from 'rxjs';
import { PageResult } from '../../core/api.models';
import { BackendService } from '../../core/backend.service';
import { percentEncode, withSegment } from '../../core/percent-encode';
import {
  GroupDetail,
  GroupState,
  GroupSummary,
  ResetPlan,
  ResetRequest,
  TopicConsumer,
} from './consumer-group.models';

/** The agent's consumer-group endpoints; stateless, catches nothing. */
@Injectable({ providedIn: 'root' })
export class ConsumerGroupService {
  private readonly http = inject(HttpClient);
  private readonly backend = inject(BackendService);

  /** `states` empty means every state. */
  list(
    clusterId: string,
    search: string,
    states: readonly GroupState[],
    page: number,
    size: number,
  ): Observable<PageResult<GroupSummary>> {
    let params = new HttpParams().set('page', page).set('size', size);
    if (search !== '') params = params.set('search', search);
    if (states.length > 0) params = params.set('state', states.join(','));
    return this.http.get<PageResult<GroupSummary>>(this.groupsUrl(clusterId), { params });
  }

  get(clusterId: string, groupId: string): Observable<GroupDetail> {
    return this.atGroup(clusterId, groupId, (url) => this.http.get<GroupDetail>(url));
  }

  /** The groups with committed offsets on one topic. */
  topicConsumers(
    clusterId: string,
    topic: string,
    page: number,
    size: number,
  ): Observable<PageResult<TopicConsumer>> {
    return this.http.get<PageResult<TopicConsumer>>(
      `${this.backend.apiBase()}/clusters/${clusterId}/topics/${percentEncode(topic)}/consumer-groups`,
      { params: new HttpParams().set('page', page).set('size', size) },
    );
  }

  /** With `dryRun` the plan only; otherwise the plan as applied. */
  reset(clusterId: string, groupId: string, request: ResetRequest): Observable<ResetPlan> {
    return this.atGroup(clusterId, groupId, (url) =>
      this.http.post<ResetPlan>(`${url}/offsets/reset`, request),
    );
  }

  delete(clusterId: string, groupId: string): Observable<unknown> {
    return this.atGroup(clusterId, groupId, (url) => this.http.delete(url));
  }

  deleteOffsets(clusterId: string, groupId: string, topic: string): Observable<unknown> {
    return this.atGroup(clusterId, groupId, (url) =>
      this.http.delete(`${url}/offsets/${percentEncode(topic)}`),
    );
  }

  /** The cluster id goes in as given; the group id is encoded as one segment, as topic names are. */
  private atGroup<T>(
    clusterId: string,
    groupId: string,
    request: (url: string) => Observable<T>,
  ): Observable<T> {
    return withSegment(groupId, (segment) => request(`${this.groupsUrl(clusterId)}/${segment}`));
  }

  private groupsUrl(clusterId: string): string {
    return `${this.backend.apiBase()}/clusters/${clusterId}/consumer-groups`;
  }
}
