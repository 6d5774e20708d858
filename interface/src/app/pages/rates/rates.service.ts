import { HttpClient, HttpParams } from '@angular/common/http';
import { Injectable, inject } from '@angular/core';
import { Observable } from 'rxjs';
import { BackendService } from '../../core/backend.service';
import { percentEncode, withSegment } from '../../core/percent-encode';
import { GroupTrend, TopicRates } from './rates.models';

/** The agent's rate and trend endpoints; asking keeps a series sampled. `since` leaves out points already held. */
@Injectable({ providedIn: 'root' })
export class RatesService {
  private readonly http = inject(HttpClient);
  private readonly backend = inject(BackendService);

  topicRates(clusterId: string, topic: string, since: number | null): Observable<TopicRates> {
    return this.http.get<TopicRates>(
      `${this.backend.apiBase()}/clusters/${clusterId}/topics/${percentEncode(topic)}/rates`,
      { params: sinceParam(since) },
    );
  }

  groupTrend(clusterId: string, groupId: string, since: number | null): Observable<GroupTrend> {
    return withSegment(groupId, (segment) =>
      this.http.get<GroupTrend>(
        `${this.backend.apiBase()}/clusters/${clusterId}/consumer-groups/${segment}/trend`,
        { params: sinceParam(since) },
      ),
    );
  }
}

function sinceParam(since: number | null): HttpParams {
  return since === null ? new HttpParams() : new HttpParams().set('since', since);
}
