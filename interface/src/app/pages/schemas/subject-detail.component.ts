import { Dialog } from '@angular/cdk/dialog';
import { ChangeDetectionStrategy, Component, effect, inject, input, signal } from '@angular/core';
import { Router } from '@angular/router';
import { Observable } from 'rxjs';
import { agentMessage } from '../../core/agent-message';
import { ToastService } from '../../core/toast.service';
import { ConfirmDialogData } from '../../shared/confirm-dialog.component';
import { ConfirmService } from '../../shared/confirm.service';
import { FormAlertComponent } from '../../shared/form-alert.component';
import { IconComponent } from '../../shared/icon.component';
import { SpinnerComponent } from '../../shared/spinner.component';
import { JsonViewerComponent } from '../messages/json-viewer/json-viewer.component';
import {
  SchemaCandidateData,
  SchemaCandidateDialogComponent,
} from './schema-candidate-dialog.component';
import { SchemaVersion } from './schema.models';
import { SchemaService } from './schema.service';
import { VersionDiffComponent } from './version-diff.component';

/**
 * One subject: its versions, the chosen version's schema text or its changes from another version,
 * its compatibility, and the dialogs that check, register and delete.
 */
@Component({
  selector: 'app-subject-detail',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [
    FormAlertComponent,
    IconComponent,
    JsonViewerComponent,
    SpinnerComponent,
    VersionDiffComponent,
  ],
  host: { class: 'flex h-full min-h-[28rem] flex-col gap-4 p-6' },
  template: `
    <header class="flex flex-wrap items-start justify-between gap-4">
      <div class="min-w-0">
        <h1 class="mono text-[20px] font-semibold tracking-tight break-all">{{ subject() }}</h1>
        <p class="text-[13px] text-muted">
          {{ versions().length }} version{{ versions().length === 1 ? '' : 's' }} · compatibility
          <span class="mono text-text">{{ level() ?? 'global' }}</span>
        </p>
      </div>
      <div class="flex flex-wrap items-center gap-2">
        <button
          type="button"
          class="btn btn-subtle"
          [disabled]="!shown()"
          (click)="openCandidate('check')"
        >
          <app-icon name="check" [size]="15" /> Check compatibility
        </button>
        <button
          type="button"
          class="btn btn-primary"
          [disabled]="!shown()"
          (click)="openCandidate('register')"
        >
          <app-icon name="plus" [size]="15" /> Register version
        </button>
        <button type="button" class="btn btn-ghost text-danger" (click)="removeSubject()">
          <app-icon name="trash" [size]="15" /> Delete subject
        </button>
      </div>
    </header>

    @if (failure(); as message) {
      <app-form-alert>{{ message }}</app-form-alert>
    }

    <section class="card flex min-h-0 flex-1 flex-col overflow-hidden">
      <div class="flex shrink-0 flex-wrap items-center gap-2 border-b px-3 py-2">
        <select
          class="select w-36"
          aria-label="Version"
          #versionSelect
          (change)="choose(+versionSelect.value)"
        >
          @for (version of versions(); track version) {
            <option [value]="version" [selected]="version === shown()?.version">
              Version {{ version }}
            </option>
          }
        </select>
        <select
          class="select w-48"
          aria-label="Compare with"
          #comparisonSelect
          (change)="compare(comparisonSelect.value === '' ? null : +comparisonSelect.value)"
        >
          <option value="" [selected]="!compared()">No comparison</option>
          @for (version of versions(); track version) {
            @if (version !== shown()?.version) {
              <option [value]="version" [selected]="version === compared()?.version">
                Compare with version {{ version }}
              </option>
            }
          }
        </select>
        @if (shown(); as version) {
          <span class="mono ml-1 flex flex-wrap gap-x-3 text-[11px] text-muted">
            <span>{{ version.format }}</span>
            <span
              >schema id <span class="text-text">{{ version.id }}</span></span
            >
            @for (reference of version.references; track reference.name) {
              <span
                >imports {{ reference.name }} ({{ reference.subject }} v{{
                  reference.version
                }})</span
              >
            }
          </span>
          <button
            type="button"
            class="btn btn-ghost btn-sm ml-auto text-danger"
            (click)="removeVersion(version)"
          >
            <app-icon name="trash" [size]="14" /> Delete version
          </button>
        }
      </div>
      @if (shown(); as version) {
        @if (compared(); as other) {
          <app-version-diff
            class="min-h-0 flex-1"
            [older]="other.version < version.version ? other : version"
            [newer]="other.version < version.version ? version : other"
          />
        } @else {
          <app-json-viewer class="min-h-0 flex-1" label="Schema" [content]="version.schema" />
        }
      } @else {
        <div class="flex flex-1 items-center justify-center gap-2 text-[13px] text-muted">
          <app-spinner /> Loading the schema…
        </div>
      }
    </section>
  `,
})
export class SubjectDetailComponent {
  readonly clusterId = input.required<string>();
  readonly subject = input.required<string>();
  private readonly schemas = inject(SchemaService);
  private readonly confirm = inject(ConfirmService);
  private readonly toasts = inject(ToastService);
  private readonly dialog = inject(Dialog);
  private readonly router = inject(Router);

  readonly versions = signal<number[]>([]);
  readonly shown = signal<SchemaVersion | null>(null);
  /** The other side of the diff; null shows the schema text alone. */
  readonly compared = signal<SchemaVersion | null>(null);
  readonly level = signal<string | null>(null);
  readonly failure = signal<string | null>(null);

  constructor() {
    effect(() => this.load());
  }

  load(): void {
    const clusterId = this.clusterId();
    const subject = this.subject();
    this.compared.set(null);
    this.schemas.versions(clusterId, subject).subscribe({
      next: (versions) => {
        this.versions.set(versions);
        this.choose(versions[versions.length - 1]);
      },
      error: (error: unknown) =>
        this.failure.set(agentMessage(error) ?? 'The subject could not be read.'),
    });
    this.schemas.level(clusterId, subject).subscribe({
      next: (level) => this.level.set(level.compatibility),
      error: () => this.level.set(null),
    });
  }

  choose(version: number): void {
    this.read(version, (shown) => {
      this.shown.set(shown);
      if (this.compared()?.version === version) this.compared.set(null);
    });
  }

  compare(version: number | null): void {
    if (version === null) {
      this.compared.set(null);
      return;
    }
    this.read(version, (other) => this.compared.set(other));
  }

  private read(version: number, shown: (answer: SchemaVersion) => void): void {
    this.schemas.version(this.clusterId(), this.subject(), version).subscribe({
      next: (answer) => {
        shown(answer);
        this.failure.set(null);
      },
      error: (error: unknown) =>
        this.failure.set(agentMessage(error) ?? 'The version could not be read.'),
    });
  }

  openCandidate(mode: SchemaCandidateData['mode']): void {
    const version = this.shown();
    if (version === null) return;
    this.dialog
      .open<boolean, SchemaCandidateData>(SchemaCandidateDialogComponent, {
        data: {
          clusterId: this.clusterId(),
          subject: this.subject(),
          format: version.format,
          initial: version.schema,
          mode,
        },
        backdropClass: 'orvek-dialog-backdrop',
      })
      .closed.subscribe((registered) => {
        if (registered) this.load();
      });
  }

  /** A soft delete first; a second confirmation removes it for good. */
  removeVersion(version: SchemaVersion): void {
    const { version: number, id, subject } = version;
    this.softThenHard(
      {
        title: `Delete version ${number}?`,
        message: `Version ${number} of ${subject} is marked deleted; records written with schema ${id} still decode.`,
        confirmLabel: 'Delete',
        danger: true,
      },
      `The registry forgets schema ${id} for this subject; this cannot be undone.`,
      (permanent) => this.schemas.deleteVersion(this.clusterId(), subject, number, permanent),
      () => {
        this.toasts.success(`Version ${number} deleted`);
        this.load();
      },
    );
  }

  /** Every version soft-deleted first; a second confirmation removes the subject for good. */
  removeSubject(): void {
    const subject = this.subject();
    this.softThenHard(
      {
        title: `Delete subject ${subject}?`,
        message: `All ${this.versions().length} versions are marked deleted; records written with their schemas still decode.`,
        confirmLabel: 'Delete subject',
        danger: true,
      },
      `The registry forgets ${subject} and its versions; this cannot be undone.`,
      (permanent) => this.schemas.deleteSubject(this.clusterId(), subject, permanent),
      () => {
        this.toasts.success('Subject deleted', subject);
        this.router.navigate(['/clusters', this.clusterId(), 'schemas']);
      },
    );
  }

  /** The registry's two steps: soft when confirmed, then permanent when confirmed again; `done` after either. */
  private async softThenHard(
    first: ConfirmDialogData,
    second: string,
    remove: (permanent: boolean) => Observable<unknown>,
    done: () => void,
  ): Promise<void> {
    if (!(await this.confirm.confirm(first))) return;
    remove(false).subscribe({
      next: async () => {
        const hard = await this.confirm.confirm({
          title: 'Delete it permanently too?',
          message: second,
          confirmLabel: 'Delete permanently',
          cancelLabel: 'Keep it soft-deleted',
          danger: true,
        });
        if (!hard) {
          done();
          return;
        }
        remove(true).subscribe({ next: done, error: (error: unknown) => this.deleteFailed(error) });
      },
      error: (error: unknown) => this.deleteFailed(error),
    });
  }

  private deleteFailed(error: unknown): void {
    this.failure.set(agentMessage(error) ?? 'The registry refused the delete.');
  }
}
