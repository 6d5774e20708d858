import { ChangeDetectionStrategy, Component, computed, input, output } from '@angular/core';
import { IconComponent } from '../../../shared/icon.component';
import { ProgressBarComponent } from './progress-bar.component';
import { outcomeSentence, progressFigures } from './search-outcome';
import { SearchDone, SearchProgress } from './search.models';

/** A running search's progress bar and figures with Stop, then how it ended. */
@Component({
  selector: 'app-search-status',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [IconComponent, ProgressBarComponent],
  host: { class: 'block', role: 'status' },
  template: `
    @if (error(); as message) {
      <p class="rounded border border-danger bg-danger-soft px-3 py-2 text-[13px] text-danger">
        {{ message }}
      </p>
    } @else if (running()) {
      <div class="flex items-center gap-3">
        <app-progress-bar
          class="min-w-0 flex-1"
          label="Search progress"
          [percent]="figures()?.percent ?? 0"
        />
        <button type="button" class="btn btn-danger btn-sm" (click)="stop.emit()">
          <app-icon name="pause" [size]="13" /> Stop
        </button>
      </div>
      @if (figures(); as shown) {
        <p class="mono mt-1.5 flex flex-wrap gap-x-4 text-[12px] text-muted">
          <span
            ><span class="text-text">{{ shown.scanned }}</span> records</span
          >
          <span class="text-text">{{ shown.matches }}</span>
          <span>{{ shown.rate }}</span>
          <span>{{ shown.elapsed }}</span>
        </p>
      } @else {
        <p class="mt-1.5 text-[12px] text-muted">Starting the search…</p>
      }
    } @else if (done(); as ended) {
      <p class="text-[13px]" [class.text-danger]="ended.reason === 'FAILED'">
        {{ sentence() }}
        <span class="mono ml-2 text-[12px] text-faint"
          >{{ (ended.elapsedMs / 1000).toFixed(1) }} s</span
        >
      </p>
    }
    @if (keyPartition() !== null) {
      <p class="mt-1 text-[12px] text-faint">
        The key maps to partition {{ keyPartition() }} under the default partitioner; only that
        partition is read.
      </p>
    }
  `,
})
export class SearchStatusComponent {
  readonly running = input(false);
  readonly progress = input<SearchProgress | null>(null);
  readonly done = input<SearchDone | null>(null);
  readonly error = input<string | null>(null);
  readonly stop = output();

  protected readonly figures = computed(() => {
    const progress = this.progress();
    return progress === null ? null : progressFigures(progress);
  });
  protected readonly sentence = computed(() => {
    const done = this.done();
    return done === null ? '' : outcomeSentence(done);
  });
  protected readonly keyPartition = computed(() => this.progress()?.keyPartition ?? null);
}
