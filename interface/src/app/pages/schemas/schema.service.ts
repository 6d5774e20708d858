import { HttpClient, HttpParams } from '@angular/common/http';
import { Injectable, inject } from '@angular/core';
import { Observable } from 'rxjs';
import { PageResult } from '../../core/api.models';
import { BackendService } from '../../core/backend.service';
import { percentEncode } from '../../core/percent-encode';
import { SchemaFormat } from '../messages/message.models';
import {
  CompatibilityLevel,
  CompatibilityResult,
  SchemaSkeleton,
  SchemaVersion,
  SubjectSummary,
} from './schema.models';

/** The agent's schema registry endpoints of one cluster; stateless, catches nothing. */
@Injectable({ providedIn: 'root' })
export class SchemaService {
  private readonly http = inject(HttpClient);
  private readonly backend = inject(BackendService);

  subjects(
    clusterId: string,
    search: string,
    page: number,
    size: number,
  ): Observable<PageResult<SubjectSummary>> {
    let params = new HttpParams().set('page', page).set('size', size);
    if (search !== '') params = params.set('search', search);
    return this.http.get<PageResult<SubjectSummary>>(`${this.base(clusterId)}/subjects`, {
      params,
    });
  }

  versions(clusterId: string, subject: string): Observable<number[]> {
    return this.http.get<number[]>(`${this.subject(clusterId, subject)}/versions`);
  }

  version(
    clusterId: string,
    subject: string,
    version: number | 'latest',
  ): Observable<SchemaVersion> {
    return this.http.get<SchemaVersion>(`${this.subject(clusterId, subject)}/versions/${version}`);
  }

  level(clusterId: string, subject: string | null): Observable<CompatibilityLevel> {
    const path = subject === null ? this.base(clusterId) : this.subject(clusterId, subject);
    return this.http.get<CompatibilityLevel>(`${path}/config`);
  }

  /** Typed JSON of the version's shape (of `message` for Protobuf), for the producer to start from. */
  skeleton(
    clusterId: string,
    subject: string,
    version: number | null,
    message: string | null = null,
  ): Observable<SchemaSkeleton> {
    const params = message === null ? undefined : new HttpParams().set('message', message);
    return this.http.get<SchemaSkeleton>(
      `${this.subject(clusterId, subject)}/versions/${version ?? 'latest'}/skeleton`,
      { params },
    );
  }

  check(
    clusterId: string,
    subject: string,
    schema: string,
    format: SchemaFormat,
  ): Observable<CompatibilityResult> {
    return this.http.post<CompatibilityResult>(
      `${this.subject(clusterId, subject)}/versions/latest/compatibility`,
      { schema, format, references: [] },
    );
  }

  register(
    clusterId: string,
    subject: string,
    schema: string,
    format: SchemaFormat,
  ): Observable<{ id: number }> {
    return this.http.post<{ id: number }>(`${this.subject(clusterId, subject)}/versions`, {
      schema,
      format,
      references: [],
    });
  }

  /** Soft first; `permanent` removes what a soft delete left. */
  deleteVersion(
    clusterId: string,
    subject: string,
    version: number,
    permanent: boolean,
  ): Observable<unknown> {
    const params = new HttpParams().set('permanent', permanent);
    return this.http.delete(`${this.subject(clusterId, subject)}/versions/${version}`, { params });
  }

  /** Soft first; `permanent` removes a subject already soft-deleted. */
  deleteSubject(clusterId: string, subject: string, permanent: boolean): Observable<unknown> {
    const params = new HttpParams().set('permanent', permanent);
    return this.http.delete(this.subject(clusterId, subject), { params });
  }

  private base(clusterId: string): string {
    return `${this.backend.apiBase()}/clusters/${clusterId}/schemas`;
  }

  private subject(clusterId: string, subject: string): string {
    return `${this.base(clusterId)}/subjects/${percentEncode(subject)}`;
  }
}
