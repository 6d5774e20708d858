import { HttpClient, HttpParams } from '@angular/common/http';
import { Injectable, inject } from '@angular/core';
import { Observable } from 'rxjs';
import { BackendService } from '../../core/backend.service';
import { logged } from './cluster-trace';
import { PageResult } from '../../core/api.models';
import {
  Cluster,
  ClusterOverview,
  ClusterRequest,
  ConnectionTestResult,
  RegistryTestResult,
} from './cluster.models';

/**
 * The only client of the agent's cluster endpoints. Holds no state and catches nothing: the
 * request stages already notify the user of a failure before the caller sees it.
 */
@Injectable({ providedIn: 'root' })
export class ClusterService {
  private readonly http = inject(HttpClient);
  private readonly backend = inject(BackendService);

  list(search: string, page: number, size: number): Observable<PageResult<Cluster>> {
    let params = new HttpParams().set('page', page).set('size', size);
    if (search !== '') {
      params = params.set('search', search);
    }
    return this.http.get<PageResult<Cluster>>(this.base(), { params });
  }

  get(id: string): Observable<Cluster> {
    return this.http.get<Cluster>(this.path(id));
  }

  overview(id: string): Observable<ClusterOverview> {
    return this.http.get<ClusterOverview>(`${this.path(id)}/overview`);
  }

  create(request: ClusterRequest): Observable<Cluster> {
    const label = `add cluster "${request.name}" (${request.bootstrapServers}, ${request.securityProtocol})`;
    return logged(label, this.http.post<Cluster>(this.base(), request));
  }

  update(id: string, request: ClusterRequest): Observable<Cluster> {
    return this.http.put<Cluster>(this.path(id), request);
  }

  delete(id: string): Observable<void> {
    return this.http.delete<void>(this.path(id));
  }

  testExisting(id: string): Observable<ConnectionTestResult> {
    return logged(
      `test connection cluster=${id}`,
      this.http.post<ConnectionTestResult>(`${this.path(id)}/test-connection`, {}),
    );
  }

  testTransient(request: ClusterRequest): Observable<ConnectionTestResult> {
    return logged(
      `test connection (pre-save) ${request.bootstrapServers} (${request.securityProtocol})`,
      this.http.post<ConnectionTestResult>(`${this.base()}/test-connection`, request),
    );
  }

  /** Tries the registry settings as typed, with the trust store they would reuse for https. */
  testRegistry(request: ClusterRequest): Observable<RegistryTestResult> {
    return this.http.post<RegistryTestResult>(`${this.base()}/test-registry`, {
      schemaRegistryUrl: request.schemaRegistryUrl,
      schemaRegistryUsername: request.schemaRegistryUsername,
      schemaRegistryPassword: request.schemaRegistryPassword,
      sslTruststoreLocation: request.sslTruststoreLocation,
      sslTruststorePassword: request.sslTruststorePassword,
    });
  }

  private base(): string {
    return `${this.backend.apiBase()}/clusters`;
  }

  /** The id is the agent's own and goes into the path unchanged. */
  private path(id: string): string {
    return `${this.base()}/${id}`;
  }
}
