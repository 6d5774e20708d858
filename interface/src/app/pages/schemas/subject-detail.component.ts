import { ChangeDetectionStrategy, Component, effect, inject, input, signal } from '@angular/core';
import { FormsModule } from '@angular/forms';
import { agentMessage } from '../../core/agent-message';
import { ToastService } from '../../core/toast.service';
import { ConfirmService } from '../../shared/confirm.service';
import { IconComponent } from '../../shared/icon.component';
import { SpinnerComponent } from '../../shared/spinner.component';
import { JsonViewerComponent } from '../messages/json-viewer/json-viewer.component';
import { SchemaVersion } from './schema.models';
import { SchemaService } from './schema.service';
import { SchemaCandidateComponent } from './schema-candidate.component';

/** One subject: its versions, the chosen version's schema text, its compatibility, and a new version. */
@Component({
  selector: 'app-subject-detail',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [
    FormsModule,
    IconComponent,
    JsonViewerComponent,
    SchemaCandidateComponent,
    SpinnerComponent,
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
      <div class="flex items-center gap-2">
        <select
          class="select w-36"
          aria-label="Version"
          [ngModel]="shown()?.version"
          (ngModelChange)="choose($event)"
        >
          @for (version of versions(); track version) {
            <option [ngValue]="version">Version {{ version }}</option>
          }
        </select>
        <button type="button" class="btn btn-subtle" (click)="candidateOpen.set(!candidateOpen())">
          <app-icon name="plus" [size]="15" /> Register version
        </button>
        @if (shown(); as version) {
          <button type="button" class="btn btn-ghost text-danger" (click)="remove(version)">
            <app-icon name="trash" [size]="15" /> Delete version
          </button>
        }
      </div>
    </header>

    @if (failure(); as message) {
      <div
        class="rounded border border-danger bg-danger-soft px-3 py-2.5 text-[13px] text-danger"
        role="alert"
      >
        {{ message }}
      </div>
    }

    @if (candidateOpen() && shown(); as version) {
      <app-schema-candidate
        [clusterId]="clusterId()"
        [subject]="subject()"
        [format]="version.format"
        [initial]="version.schema"
        (registered)="candidateOpen.set(false); load()"
      />
    }

    <section class="card flex min-h-0 flex-1 flex-col overflow-hidden">
      @if (shown(); as version) {
        <p class="mono flex shrink-0 flex-wrap gap-x-3 border-b px-3 py-1.5 text-[11px] text-muted">
          <span>{{ version.format }}</span>
          <span
            >schema id <span class="text-text">{{ version.id }}</span></span
          >
          @for (reference of version.references; track reference.name) {
            <span
              >imports {{ reference.name }} ({{ reference.subject }} v{{ reference.version }})</span
            >
          }
        </p>
        <app-json-viewer class="min-h-0 flex-1" label="Schema" [content]="version.schema" />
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

  readonly versions = signal<number[]>([]);
  readonly shown = signal<SchemaVersion | null>(null);
  readonly level = signal<string | null>(null);
  readonly failure = signal<string | null>(null);
  readonly candidateOpen = signal(false);

  constructor() {
    effect(() => this.load());
  }

  load(): void {
    const clusterId = this.clusterId();
    const subject = this.subject();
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
    this.schemas.version(this.clusterId(), this.subject(), version).subscribe({
      next: (shown) => {
        this.shown.set(shown);
        this.failure.set(null);
      },
      error: (error: unknown) =>
        this.failure.set(agentMessage(error) ?? 'The version could not be read.'),
    });
  }

  /** A soft delete first; a second confirmation removes it for good. */
  async remove(version: SchemaVersion): Promise<void> {
    const soft = await this.confirm.confirm({
      title: `Delete version ${version.version}?`,
      message: `Version ${version.version} of ${version.subject} is marked deleted; records written with schema ${version.id} still decode.`,
      confirmLabel: 'Delete',
      danger: true,
    });
    if (!soft) return;
    this.schemas
      .deleteVersion(this.clusterId(), this.subject(), version.version, false)
      .subscribe(async () => {
        const hard = await this.confirm.confirm({
          title: 'Delete it permanently too?',
          message: `The registry forgets schema ${version.id} for this subject; this cannot be undone.`,
          confirmLabel: 'Delete permanently',
          cancelLabel: 'Keep it soft-deleted',
          danger: true,
        });
        if (hard) {
          this.schemas
            .deleteVersion(this.clusterId(), this.subject(), version.version, true)
            .subscribe();
        }
        this.toasts.success(`Version ${version.version} deleted`);
        this.load();
      });
  }
}
