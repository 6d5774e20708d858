import { DIALOG_DATA, DialogRef } from '@angular/cdk/dialog';
import { HttpEventType } from '@angular/common/http';
import { ChangeDetectionStrategy, Component, DestroyRef, inject, signal } from '@angular/core';
import { Subscription } from 'rxjs';
import { agentMessage } from '../../../core/agent-message';
import { DialogCloseButtonComponent } from '../../../shared/dialog-close-button.component';
import { FormAlertComponent } from '../../../shared/form-alert.component';
import { SpinnerComponent } from '../../../shared/spinner.component';
import { PREVIEW_BYTES, PreviewRow, previewRows } from './import-preview';
import { ProgressBarComponent } from './progress-bar.component';
import { ImportResult } from './search.models';
import { SearchService } from './search.service';
import { createWriteOptions, toWriteOptions } from './write-options';
import { WriteOptionsComponent } from './write-options.component';
import { GroupedPipe } from '../../../shared/grouped.pipe';

export interface ImportDialogData {
  clusterId: string;
  topicName: string;
}

/** Writes the records of a JSON Lines file (an export) into the topic: preview, options, progress, summary. */
@Component({
  selector: 'app-import-dialog',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [
    GroupedPipe,
    DialogCloseButtonComponent,
    FormAlertComponent,
    SpinnerComponent,
    ProgressBarComponent,
    WriteOptionsComponent,
  ],
  template: `
    <div class="card shadow-pop w-[min(94vw,640px)] p-5">
      <div class="flex items-start justify-between gap-3">
        <h2 class="text-[15px] font-semibold">
          Import into <span class="mono">{{ data.topicName }}</span>
        </h2>
        <button app-dialog-close></button>
      </div>
      <p class="mt-2 text-[13px] text-muted">
        A JSON Lines file as Export writes it: one record per line, keys, values and header values
        in Base64.
      </p>
      <div class="mt-4">
        <label class="field-label" for="import-file">File</label>
        <input
          id="import-file"
          class="input w-full"
          type="file"
          accept=".ndjson,.jsonl,.json,.txt,application/x-ndjson"
          [disabled]="importing()"
          (change)="choose($event)"
        />
      </div>
      @if (file(); as chosen) {
        <p class="mono mt-2 text-[12px] text-muted">
          {{ chosen.name }} · {{ chosen.size | grouped }} B
        </p>
        <div class="mt-3 overflow-hidden rounded border">
          <table class="w-full table-fixed text-left text-[12px]">
            <thead class="bg-surface-2 text-muted">
              <tr>
                <th class="w-12 px-2 py-1.5 font-medium">Line</th>
                <th class="w-20 px-2 py-1.5 font-medium">Place</th>
                <th class="w-32 px-2 py-1.5 font-medium">Key</th>
                <th class="px-2 py-1.5 font-medium">Value</th>
              </tr>
            </thead>
            <tbody class="mono">
              @for (row of preview(); track row.line) {
                <tr class="border-t">
                  <td class="px-2 py-1.5 text-faint">{{ row.line }}</td>
                  @if ('error' in row) {
                    <td class="px-2 py-1.5 text-danger" colspan="3">{{ row.error }}</td>
                  } @else {
                    <td class="px-2 py-1.5 text-faint">{{ row.partition }}:{{ row.offset }}</td>
                    <td class="truncate px-2 py-1.5 text-accent">{{ row.key }}</td>
                    <td class="truncate px-2 py-1.5">{{ row.value }}</td>
                  }
                </tr>
              } @empty {
                <tr>
                  <td class="px-2 py-2 text-faint" colspan="4">
                    No records at the start of the file.
                  </td>
                </tr>
              }
            </tbody>
          </table>
        </div>
      }
      <app-write-options class="mt-4" [form]="options" idPrefix="import" />
      @if (importing()) {
        <app-progress-bar class="mt-4" label="Import progress" [percent]="sent()" />
        <p class="mt-1.5 text-[12px] text-muted">
          {{
            sent() < 100
              ? 'Sending the file… ' + sent().toFixed(0) + ' %'
              : 'Writing the last records…'
          }}
        </p>
      }
      @if (result(); as done) {
        <div
          class="mt-4 rounded border border-success bg-success-soft px-3 py-2 text-[13px]"
          role="status"
        >
          <p class="font-medium text-success">
            Imported {{ done.produced | grouped }} records · {{ done.failed | grouped }} failed
          </p>
          @if (done.firstError; as first) {
            <p class="mt-1 text-muted">Line {{ first.line }}: {{ first.message }}</p>
          }
          @if (!done.complete) {
            <p class="mt-1 text-muted">The import stopped before the end of the file.</p>
          }
        </div>
      }
      @if (error(); as message) {
        <app-form-alert class="mt-4">{{ message }}</app-form-alert>
      }
      <div class="mt-5 flex justify-end gap-2">
        <button type="button" class="btn btn-ghost" (click)="ref.close()">
          {{ result() === null ? 'Cancel' : 'Close' }}
        </button>
        <button
          type="button"
          class="btn btn-primary"
          [disabled]="file() === null || importing()"
          (click)="start()"
        >
          @if (importing()) {
            <app-spinner [size]="13" /> Importing…
          } @else {
            Import
          }
        </button>
      </div>
    </div>
  `,
})
export class ImportDialogComponent {
  protected readonly data = inject<ImportDialogData>(DIALOG_DATA);
  protected readonly ref = inject<DialogRef<boolean>>(DialogRef);
  private readonly searches = inject(SearchService);

  protected readonly options = createWriteOptions();
  protected readonly file = signal<File | null>(null);
  protected readonly preview = signal<PreviewRow[]>([]);
  protected readonly importing = signal(false);
  /** Percent of the file sent. */
  protected readonly sent = signal(0);
  protected readonly result = signal<ImportResult | null>(null);
  protected readonly error = signal<string | null>(null);
  private upload: Subscription | null = null;

  constructor() {
    // Closing the dialog mid-import stops sending; what the agent had is written.
    inject(DestroyRef).onDestroy(() => this.upload?.unsubscribe());
  }

  protected async choose(event: Event): Promise<void> {
    const chosen = (event.target as HTMLInputElement).files?.[0] ?? null;
    this.file.set(chosen);
    this.result.set(null);
    this.error.set(null);
    this.preview.set([]);
    if (chosen !== null) {
      const start = await chosen.slice(0, PREVIEW_BYTES).text();
      this.preview.set(previewRows(start, chosen.size <= PREVIEW_BYTES));
    }
  }

  protected start(): void {
    const file = this.file();
    if (file === null || this.importing()) return;
    this.importing.set(true);
    this.sent.set(0);
    this.result.set(null);
    this.error.set(null);
    this.upload = this.searches
      .importFile(this.data.clusterId, this.data.topicName, file, toWriteOptions(this.options))
      .subscribe({
        next: (event) => {
          if (event.type === HttpEventType.UploadProgress && event.total) {
            this.sent.set((100 * event.loaded) / event.total);
          }
          if (event.type === HttpEventType.Response) {
            this.result.set(event.body);
            this.importing.set(false);
          }
        },
        error: (error: unknown) => {
          this.error.set(agentMessage(error) ?? 'The import failed.');
          this.importing.set(false);
        },
      });
  }
}
