import { Dialog } from '@angular/cdk/dialog';
import {
  ChangeDetectionStrategy,
  Component,
  DestroyRef,
  inject,
  input,
  signal,
} from '@angular/core';
import { ToastService } from '../../../core/toast.service';
import { IconComponent } from '../../../shared/icon.component';
import { CopyDialogComponent, CopyDialogData } from './copy-dialog.component';
import { ImportDialogComponent, ImportDialogData } from './import-dialog.component';
import { ExportHandle, ExportSelection, SearchService } from './search.service';
import { GroupedPipe, groupedNumber } from '../../../shared/grouped.pipe';

/** Export of what the page shows (the browsed range or the search's matches), Import and Copy to topic. */
@Component({
  selector: 'app-transfer-actions',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [GroupedPipe, IconComponent],
  host: { class: 'flex flex-wrap items-center gap-2' },
  template: `
    @if (exporting(); as shown) {
      <span class="mono text-[12px] text-muted" role="status">
        Exporting {{ shown.lines | grouped }} of ≤ {{ shown.total | grouped }}
      </span>
      <button type="button" class="btn btn-ghost btn-sm" (click)="stopExport()">Stop</button>
    } @else {
      <button
        type="button"
        class="btn btn-ghost btn-sm"
        [title]="'Export ' + what()()"
        (click)="exportRecords()"
      >
        <app-icon name="download" [size]="14" /> Export
      </button>
    }
    <button type="button" class="btn btn-ghost btn-sm" (click)="openImport()">
      <app-icon name="plus" [size]="14" /> Import…
    </button>
    <button type="button" class="btn btn-ghost btn-sm" (click)="openCopy()">
      <app-icon name="copy" [size]="14" /> Copy to topic…
    </button>
  `,
})
export class TransferActionsComponent {
  readonly clusterId = input.required<string>();
  readonly topicName = input.required<string>();
  /** What the page shows now; asked at the moment of an export or copy. */
  readonly selection = input.required<() => ExportSelection>();
  /** The selection in words, for the button's title and the copy dialog. */
  readonly what = input.required<() => string>();

  private readonly searches = inject(SearchService);
  private readonly dialog = inject(Dialog);
  private readonly toasts = inject(ToastService);

  protected readonly exporting = signal<{ lines: number; total: number } | null>(null);
  private exportHandle: ExportHandle | null = null;

  constructor() {
    inject(DestroyRef).onDestroy(() => this.exportHandle?.stop());
  }

  protected exportRecords(): void {
    this.exporting.set({ lines: 0, total: 0 });
    const handle = this.searches.exportRecords(
      this.clusterId(),
      this.topicName(),
      this.selection()(),
      (lines, total) => this.exporting.set({ lines, total }),
    );
    this.exportHandle = handle;
    handle.result.then(
      (outcome) => {
        this.endExport(handle);
        if (outcome.error !== null) {
          this.toasts.error('Export stopped early', outcome.error);
          return;
        }
        this.toasts.success(
          'Export saved',
          `${outcome.fileName} · ${groupedNumber(outcome.lines)} records`,
        );
      },
      (error: unknown) => {
        if (this.exportHandle === handle) {
          this.toasts.error(
            'Export failed',
            error instanceof Error ? error.message : String(error),
          );
        }
        this.endExport(handle);
      },
    );
  }

  protected stopExport(): void {
    const handle = this.exportHandle;
    this.exportHandle = null;
    this.exporting.set(null);
    handle?.stop();
  }

  protected openImport(): void {
    this.dialog.open<boolean, ImportDialogData>(ImportDialogComponent, {
      data: { clusterId: this.clusterId(), topicName: this.topicName() },
      backdropClass: 'orvek-dialog-backdrop',
    });
  }

  protected openCopy(): void {
    this.dialog.open<boolean, CopyDialogData>(CopyDialogComponent, {
      data: {
        clusterId: this.clusterId(),
        topicName: this.topicName(),
        selection: this.selection()(),
        what: this.what()(),
      },
      backdropClass: 'orvek-dialog-backdrop',
    });
  }

  private endExport(handle: ExportHandle): void {
    if (this.exportHandle === handle) {
      this.exportHandle = null;
      this.exporting.set(null);
    }
  }
}
