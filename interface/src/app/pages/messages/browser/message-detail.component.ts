import { ChangeDetectionStrategy, Component, computed, input, output, signal } from '@angular/core';
import { EmptyStateComponent } from '../../../shared/empty-state.component';
import { IconButtonComponent } from '../../../shared/icon-button.component';
import { JsonViewerComponent } from '../json-viewer/json-viewer.component';
import { MessageRecord, shownContent } from '../message.models';
import { PartialBadgeComponent } from './partial-badge.component';
import { SchemaBadgeComponent } from './schema-badge.component';
import { GroupedPipe } from '../../../shared/grouped.pipe';
import { LocalTimePipe } from '../../../shared/local-time.pipe';

const ICON_BUTTON =
  'flex h-7 w-7 cursor-pointer items-center justify-center rounded text-muted hover:bg-surface-2 hover:text-text';

/** One record: where and when, its key and headers, and its value in the viewer. */
@Component({
  selector: 'app-message-detail',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [
    LocalTimePipe,
    GroupedPipe,
    EmptyStateComponent,
    IconButtonComponent,
    JsonViewerComponent,
    PartialBadgeComponent,
    SchemaBadgeComponent,
  ],
  template: `
    @if (record(); as record) {
      <div class="flex shrink-0 items-center justify-between gap-3 border-b px-3 py-1.5">
        <p class="mono flex flex-wrap gap-x-3 text-[11px] text-muted">
          <span
            >partition <span class="text-text">{{ record.partition }}</span></span
          >
          <span
            >offset <span class="text-text">{{ record.offset }}</span></span
          >
          <span>{{ record.timestamp | localTime: 'precise' }}</span>
          <span>{{ record.serializedValueSize | grouped }} B</span>
        </p>
        <div class="flex shrink-0 items-center gap-1">
          @if (decoded()) {
            <button
              type="button"
              class="btn btn-subtle h-7 px-2 text-[12px]"
              [attr.aria-pressed]="raw()"
              title="Show the record's bytes as the agent read them"
              (click)="raw.set(!raw())"
            >
              {{ raw() ? 'Show decoded' : 'Show raw bytes' }}
            </button>
          }
          <button
            app-icon-button
            class="${ICON_BUTTON}"
            icon="copy"
            label="Copy value"
            [size]="15"
            (click)="copy.emit()"
          ></button>
          <button
            app-icon-button
            class="${ICON_BUTTON}"
            icon="download"
            label="Download value"
            [size]="15"
            (click)="download.emit()"
          ></button>
        </div>
      </div>
      <div class="flex min-h-0 flex-1 flex-col gap-3 overflow-auto p-3">
        @if (record.key !== null) {
          <section>
            <p class="eyebrow mb-1.5">
              Key <span class="text-faint">· {{ record.keyEncoding }}</span>
              @if (record.keySchema; as schema) {
                <app-schema-badge [decoding]="schema" />
              }
              @if (record.keyTruncated) {
                <app-partial-badge detail="The agent sent only the first 4 KiB of this key." />
              }
            </p>
            <div
              class="mono min-h-[2.25rem] rounded border bg-bg-elev px-3 py-2 text-[12px] break-all text-text"
            >
              {{ raw() ? record.key : shown(record.key, record.keySchema) }}
            </div>
          </section>
        }
        @if (record.headers.length > 0) {
          <section>
            <p class="eyebrow mb-1.5">Headers ({{ record.headers.length }})</p>
            <div class="rounded border">
              @for (header of record.headers; track $index) {
                <div class="mono flex gap-3 border-b px-3 py-1.5 text-[12px] last:border-b-0">
                  <span class="shrink-0 text-accent">{{ header.key }}</span>
                  <span class="min-w-0 truncate text-muted">{{ header.value }}</span>
                </div>
              }
            </div>
          </section>
        }
        <section class="flex min-h-[200px] flex-1 flex-col">
          <p class="eyebrow mb-1.5">
            Value <span class="text-faint">· {{ record.valueEncoding }}</span>
            @if (record.valueSchema; as schema) {
              <app-schema-badge [decoding]="schema" />
            }
            @if (record.valueTruncated) {
              <app-partial-badge
                detail="The agent sent only the start of this value; copy and download hold that part."
              />
            }
          </p>
          <app-json-viewer
            class="min-h-0 flex-1"
            label="Message value"
            [content]="raw() ? record.value : shown(record.value, record.valueSchema)"
          />
        </section>
      </div>
    } @else {
      <app-empty-state
        icon="messages"
        title="Select a message"
        message="Choose a record on the left to inspect its key, headers, and value."
      />
    }
  `,
})
export class MessageDetailComponent {
  readonly record = input<MessageRecord | null>(null);
  /** Framed records show their decoded JSON unless the user asks for the bytes. */
  readonly raw = signal(false);
  readonly decoded = computed(() => {
    const record = this.record();
    return !!(record?.keySchema?.json ?? record?.valueSchema?.json);
  });
  protected readonly shown = shownContent;
  readonly copy = output();
  readonly download = output();
}
