import { DIALOG_DATA, DialogRef } from '@angular/cdk/dialog';
import { ChangeDetectionStrategy, Component, DestroyRef, inject, signal } from '@angular/core';
import { FormControl, FormGroup, ReactiveFormsModule } from '@angular/forms';
import { Cluster } from '../../clusters/cluster.models';
import { ClusterService } from '../../clusters/cluster.service';
import { TopicService } from '../../topics/topic.service';
import { DialogCloseButtonComponent } from '../../../shared/dialog-close-button.component';
import { FormAlertComponent } from '../../../shared/form-alert.component';
import { ProgressBarComponent } from './progress-bar.component';
import { progressFigures } from './search-outcome';
import { SearchDone, SearchProgress, StreamHandle } from './search.models';
import { ExportSelection, SearchService } from './search.service';
import { createWriteOptions, toWriteOptions } from './write-options';
import { WriteOptionsComponent } from './write-options.component';
import { GroupedPipe, groupedNumber } from '../../../shared/grouped.pipe';

export interface CopyDialogData {
  clusterId: string;
  topicName: string;
  selection: ExportSelection;
  /** What is copied, in words: "the search's matches", "every record from EARLIEST". */
  what: string;
}

/** Names the target topics offered for a cluster; a name can also be typed. */
const TOPIC_CHOICES = 500;

/** Copies records to a topic of this or another registered cluster, on the agent, with progress and cancel. */
@Component({
  selector: 'app-copy-dialog',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [
    ReactiveFormsModule,
    GroupedPipe,
    DialogCloseButtonComponent,
    FormAlertComponent,
    ProgressBarComponent,
    WriteOptionsComponent,
  ],
  template: `
    <form
      class="card shadow-pop w-[min(94vw,520px)] p-5"
      [formGroup]="form"
      (submit)="$event.preventDefault(); start()"
    >
      <div class="flex items-start justify-between gap-3">
        <h2 class="text-[15px] font-semibold">Copy to topic</h2>
        <button app-dialog-close></button>
      </div>
      <p class="mt-2 text-[13px] text-muted">
        Copies {{ data.what }} of <span class="mono text-text">{{ data.topicName }}</span>, record
        by record on the agent.
      </p>
      <div class="mt-4 grid grid-cols-2 gap-3">
        <div>
          <label class="field-label" for="copy-cluster">Target cluster</label>
          <select
            id="copy-cluster"
            class="select w-full"
            formControlName="cluster"
            (change)="loadTopics()"
          >
            @for (cluster of clusters(); track cluster.id) {
              <option [value]="cluster.id">{{ cluster.name }}</option>
            }
          </select>
        </div>
        <div>
          <label class="field-label" for="copy-topic">Target topic</label>
          <input
            id="copy-topic"
            class="input mono w-full"
            list="copy-topics"
            autocomplete="off"
            formControlName="topic"
          />
          <datalist id="copy-topics">
            @for (name of topics(); track name) {
              <option [value]="name"></option>
            }
          </datalist>
        </div>
      </div>
      <app-write-options class="mt-3" [form]="options" idPrefix="copy" />
      @if (running()) {
        <app-progress-bar class="mt-4" label="Copy progress" [percent]="percent()" />
        @if (progress(); as shown) {
          <p class="mono mt-1.5 text-[12px] text-muted">
            {{ shown.scanned | grouped }} of {{ shown.total | grouped }} records read ·
            {{ shown.matched | grouped }} copied
          </p>
        }
      }
      @if (done(); as ended) {
        <div
          class="mt-4 rounded border px-3 py-2 text-[13px]"
          [class]="
            ended.reason === 'FAILED'
              ? 'border-danger bg-danger-soft text-danger'
              : 'border-success bg-success-soft'
          "
          role="status"
        >
          <p class="font-medium">{{ summary() }}</p>
          @if (ended.error; as reason) {
            <p class="mt-1">{{ reason }}</p>
          }
        </div>
      }
      @if (error(); as message) {
        <app-form-alert class="mt-4">{{ message }}</app-form-alert>
      }
      <div class="mt-5 flex justify-end gap-2">
        @if (running()) {
          <button type="button" class="btn btn-danger" (click)="stop()">Stop</button>
        } @else {
          <button type="button" class="btn btn-ghost" (click)="ref.close()">
            {{ done() === null ? 'Cancel' : 'Close' }}
          </button>
          <button
            type="submit"
            class="btn btn-primary"
            [disabled]="form.controls.topic.value.trim() === ''"
          >
            Copy
          </button>
        }
      </div>
    </form>
  `,
})
export class CopyDialogComponent {
  protected readonly data = inject<CopyDialogData>(DIALOG_DATA);
  protected readonly ref = inject<DialogRef<boolean>>(DialogRef);
  private readonly searches = inject(SearchService);
  private readonly clusterService = inject(ClusterService);
  private readonly topicService = inject(TopicService);

  protected readonly form = new FormGroup({
    cluster: new FormControl(this.data.clusterId, { nonNullable: true }),
    topic: new FormControl('', { nonNullable: true }),
  });
  protected readonly options = createWriteOptions();
  protected readonly clusters = signal<Cluster[]>([]);
  protected readonly topics = signal<string[]>([]);
  protected readonly running = signal(false);
  protected readonly progress = signal<SearchProgress | null>(null);
  protected readonly done = signal<SearchDone | null>(null);
  protected readonly error = signal<string | null>(null);
  private handle: StreamHandle | null = null;

  constructor() {
    this.clusterService.list('', 0, 1000).subscribe((page) => this.clusters.set(page.content));
    this.loadTopics();
    inject(DestroyRef).onDestroy(() => this.handle?.stop());
  }

  protected percent(): number {
    const progress = this.progress();
    return progress === null ? 0 : progressFigures(progress).percent;
  }

  protected summary(): string {
    const done = this.done();
    if (done === null) return '';
    const copied = `${groupedNumber(done.produced ?? 0)} records copied · ${groupedNumber(done.failed ?? 0)} failed`;
    switch (done.reason) {
      case 'COMPLETED':
      case 'LIMIT':
        return `Done: ${copied}`;
      case 'CANCELLED':
        return `Stopped: ${copied}`;
      default:
        return `The copy failed: ${copied}`;
    }
  }

  protected loadTopics(): void {
    this.topics.set([]);
    this.topicService
      .list(this.form.controls.cluster.value, '', false, 0, TOPIC_CHOICES)
      .subscribe((page) => this.topics.set(page.content.map((topic) => topic.name)));
  }

  protected start(): void {
    const { cluster, topic } = this.form.getRawValue();
    if (this.running() || topic.trim() === '') return;
    this.running.set(true);
    this.progress.set(null);
    this.done.set(null);
    this.error.set(null);
    this.handle = this.searches.copy(
      this.data.clusterId,
      this.data.topicName,
      this.data.selection,
      { targetClusterId: cluster, targetTopic: topic.trim(), ...toWriteOptions(this.options) },
      {
        progress: (progress) => this.progress.set(progress),
        done: (done) => this.finish(() => this.done.set(done)),
        error: (message) => this.finish(() => this.error.set(message)),
      },
    );
  }

  protected stop(): void {
    this.handle?.stop();
    this.finish(() =>
      this.error.set('Stopped. Records handed to the target before the stop are still written.'),
    );
  }

  private finish(show: () => void): void {
    this.handle = null;
    this.running.set(false);
    show();
  }
}
