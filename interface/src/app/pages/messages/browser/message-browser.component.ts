import { HttpErrorResponse } from '@angular/common/http';
import {
  ChangeDetectionStrategy,
  Component,
  DestroyRef,
  effect,
  inject,
  input,
  signal,
  untracked,
} from '@angular/core';
import { RouterLink } from '@angular/router';
import { Subscription } from 'rxjs';
import { ToastService } from '../../../core/toast.service';
import { IconComponent } from '../../../shared/icon.component';
import { LiveTailHandle, MessageRecord } from '../message.models';
import { MessageService } from '../message.service';
import { SearchBarComponent } from '../search/search-bar.component';
import { createSearchFilter, toSearchQuery } from '../search/search-filter';
import { SearchStatusComponent } from '../search/search-status.component';
import { ExportSelection } from '../search/search.service';
import { SearchStore } from '../search/search.store';
import { TransferActionsComponent } from '../search/transfer-actions.component';
import { createBrowseFilter, toBrowseQuery } from './browse-filter';
import { LiveAnnouncement } from './live-announcement';
import { LiveBatch, withArrivals } from './live-records';
import { MessageDetailComponent } from './message-detail.component';
import { MessageFilterBarComponent } from './message-filter-bar.component';
import { MessageListComponent } from './message-list.component';
import { downloadFileName, saveAsFile } from './record-download';

/** A topic's records: a bounded read from a chosen position, or a live tail, with a detail pane. */
@Component({
  selector: 'app-message-browser',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [
    RouterLink,
    IconComponent,
    MessageFilterBarComponent,
    MessageListComponent,
    MessageDetailComponent,
    SearchBarComponent,
    SearchStatusComponent,
    TransferActionsComponent,
  ],
  providers: [SearchStore],
  host: { class: 'flex h-full min-h-0 flex-col p-6' },
  templateUrl: './message-browser.component.html',
})
export class MessageBrowserComponent {
  readonly clusterId = input.required<string>();
  readonly topicName = input.required<string>();

  private readonly messages = inject(MessageService);
  private readonly toasts = inject(ToastService);

  readonly form = createBrowseFilter();
  readonly records = signal<MessageRecord[]>([]);
  readonly selected = signal<MessageRecord | null>(null);
  readonly loading = signal(false);
  readonly truncated = signal(false);
  readonly loadedOnce = signal(false);
  readonly live = signal(false);
  private tail: LiveTailHandle | null = null;
  private liveBatch: LiveBatch | null = null;
  readonly liveAnnouncement = new LiveAnnouncement();
  private browsing: Subscription | null = null;

  /** Browse reads a batch or follows live; Search reads the whole range on the agent. */
  readonly mode = signal<'BROWSE' | 'SEARCH'>('BROWSE');
  readonly searchForm = createSearchFilter();
  readonly search = inject(SearchStore);

  constructor() {
    // The first match found becomes the selection, as the first record of a load does.
    effect(() => {
      const first = this.search.matches()[0];
      if (
        first !== undefined &&
        untracked(() => this.selected() === null && this.mode() === 'SEARCH')
      ) {
        this.selected.set(first);
      }
    });
    effect(() => {
      this.clusterId();
      this.topicName();
      untracked(() => this.openTopic());
    });
    inject(DestroyRef).onDestroy(() => {
      this.stopLive();
      this.browsing?.unsubscribe();
    });
  }

  load(): void {
    if (this.live()) {
      this.stopLive();
    }
    const query = toBrowseQuery(this.form);
    this.loading.set(true);
    // A newer load, or another topic, makes an older answer moot.
    this.browsing?.unsubscribe();
    this.browsing = this.messages.browse(this.clusterId(), this.topicName(), query).subscribe({
      next: (result) => {
        const shown = [...result.records].reverse();
        this.records.set(shown);
        this.truncated.set(result.truncated);
        this.selected.set(shown[0] ?? null);
        this.finishLoad();
      },
      error: (error: unknown) => {
        this.finishLoad();
        if (error instanceof HttpErrorResponse && error.status === 404) {
          this.toasts.error('Topic not found');
        }
      },
    });
  }

  toggleLive(): void {
    if (this.live()) {
      this.stopLive();
      this.load();
      return;
    }
    this.records.set([]);
    this.selected.set(null);
    this.live.set(true);
    this.liveAnnouncement.start();
    const batch = new LiveBatch((arrivals) => {
      this.liveAnnouncement.add(arrivals.length);
      this.records.update((list) => withArrivals(list, arrivals));
    });
    this.liveBatch = batch;
    this.tail = this.messages.liveTail(
      this.clusterId(),
      this.topicName(),
      this.form.controls.partition.value,
      (record) => {
        if (this.selected() === null) {
          this.selected.set(record);
        }
        batch.add(record);
      },
      (text) => {
        this.toasts.error('Live tail stopped', text);
        this.stopLive();
      },
    );
  }

  stopLive(): void {
    this.tail?.stop();
    this.tail = null;
    // What arrived before the stop still shows.
    this.liveBatch?.flushNow();
    this.liveBatch = null;
    this.liveAnnouncement.stop();
    this.live.set(false);
  }

  select(record: MessageRecord): void {
    this.selected.set(record);
  }

  copyValue(): void {
    const value = this.selected()?.value ?? '';
    // Outside a secure context there is no clipboard at all; that counts as a refusal too.
    Promise.resolve()
      .then(() => navigator.clipboard.writeText(value))
      .then(
        () => this.toasts.success('Copied to clipboard'),
        () => undefined, // a refused clipboard is not worth a message
      );
  }

  download(): void {
    const record = this.selected();
    if (record !== null) {
      saveAsFile(downloadFileName(this.topicName(), record), record.value ?? '');
    }
  }

  setMode(mode: 'BROWSE' | 'SEARCH'): void {
    if (mode === this.mode()) return;
    this.stopLive();
    this.search.stop();
    this.mode.set(mode);
    const shown = mode === 'SEARCH' ? this.search.matches() : this.records();
    this.selected.set(shown[0] ?? null);
  }

  runSearch(): void {
    this.selected.set(null);
    this.search.start(this.clusterId(), this.topicName(), toSearchQuery(this.searchForm));
  }

  searchEmptyMessage(): string {
    return this.search.query() === null
      ? 'Search the whole topic, or a partition and time range, on the agent.'
      : 'Nothing in the searched range matched. Try another mode, scope or time range.';
  }

  /** What Export and Copy work on: the search's matches in Search mode, else the browsed range. */
  readonly transferSelection = (): ExportSelection =>
    this.mode() === 'SEARCH'
      ? { search: this.search.query() ?? toSearchQuery(this.searchForm) }
      : { range: toBrowseQuery(this.form) };

  readonly transferWords = (): string => {
    const selection = this.transferSelection();
    if ('search' in selection) return `the matches of the search for “${selection.search.q}”`;
    const { position, partition, offset, limit } = selection.range;
    const where = partition === null ? '' : ` of partition ${partition}`;
    switch (position) {
      case 'EARLIEST':
        return `every record${where}`;
      case 'OFFSET':
        return `the records${where} from offset ${offset ?? 0} on`;
      case 'TIMESTAMP':
        return `the records${where} from the chosen time on`;
      case 'LATEST':
        return `the newest ${limit} records of each partition${partition === null ? '' : ' (partition ' + partition + ')'}`;
    }
  };

  private openTopic(): void {
    this.stopLive();
    this.search.clear();
    this.records.set([]);
    this.selected.set(null);
    this.loadedOnce.set(false);
    this.load();
  }

  private finishLoad(): void {
    this.loading.set(false);
    this.loadedOnce.set(true);
  }
}
