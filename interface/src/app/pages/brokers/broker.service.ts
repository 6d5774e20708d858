import { HttpClient, HttpParams } from '@angular/common/http';
import { Injectable, inject } from '@angular/core';
import { Observable } from 'rxjs';
import { ConfigEntry, ConfigUpdate, PageResult } from '../../core/api.models';
import { BackendService } from '../../core/backend.service';
import { BrokerSummary, ClusterHealth, PartitionProblem, PartitionState } from './broker.models';

/** The agent's broker and health endpoints; stateless, catches nothing. */
@Injectable({ providedIn: 'root' })
export class BrokerService {
  private readonly http = inject(HttpClient);
  private readonly backend = inject(BackendService);

  brokers(clusterId: string): Observable<BrokerSummary[]> {
    return this.http.get<BrokerSummary[]>(`${this.clusterUrl(clusterId)}/brokers`);
  }

  config(clusterId: string, brokerId: number): Observable<ConfigEntry[]> {
    return this.http.get<ConfigEntry[]>(this.configUrl(clusterId, brokerId));
  }

  /** Answers the broker's whole configuration after the change. */
  updateConfig(
    clusterId: string,
    brokerId: number,
    update: ConfigUpdate,
  ): Observable<ConfigEntry[]> {
    return this.http.put<ConfigEntry[]>(this.configUrl(clusterId, brokerId), update);
  }

  health(clusterId: string): Observable<ClusterHealth> {
    return this.http.get<ClusterHealth>(`${this.clusterUrl(clusterId)}/health`);
  }

  partitions(
    clusterId: string,
    kind: PartitionProblem,
    page: number,
    size: number,
  ): Observable<PageResult<PartitionState>> {
    const params = new HttpParams().set('kind', kind).set('page', page).set('size', size);
    return this.http.get<PageResult<PartitionState>>(
      `${this.clusterUrl(clusterId)}/health/partitions`,
      { params },
    );
  }

  /** The cluster id goes into the path as the agent gave it. */
  private clusterUrl(clusterId: string): string {
    return `${this.backend.apiBase()}/clusters/${clusterId}`;
  }

  private configUrl(clusterId: string, brokerId: number): string {
    return `${this.clusterUrl(clusterId)}/brokers/${brokerId}/config`;
  }
}
