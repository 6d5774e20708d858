import { ChangeDetectionStrategy, Component, computed, inject, input } from '@angular/core';
import { ChartLine, TrendChartComponent } from '../../shared/trend-chart.component';
import { RateHistoryStore, watchSeries } from './rate-history.store';
import { rateText } from './rate-text';

/**
 * A topic's produce rate, kept sampled while shown: "≈ 1,234 msg/s" with a sparkline (`inline`),
 * the figure alone (`cell`, for list rows) or a full chart of the total and each partition (`chart`).
 */
@Component({
  selector: 'app-topic-rate',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [TrendChartComponent],
  template: `
    @switch (form()) {
      @case ('cell') {
        <span class="mono" [class.text-faint]="rate() === null">{{ text() }}</span>
      }
      @case ('inline') {
        <span class="inline-flex items-center gap-2" data-rate="header">
          <span class="mono text-text">{{ text() }}</span>
          @if (times().length > 1) {
            <app-trend-chart
              variant="spark"
              [times]="times()"
              [lines]="totalLine()"
              [sparkWidth]="110"
            />
          }
        </span>
      }
      @default {
        <section class="card p-4" data-rate="chart">
          <div class="mb-2 flex items-baseline justify-between gap-3">
            <h2 class="eyebrow">Produce rate</h2>
            <span class="mono text-[13px]">{{ text() }}</span>
          </div>
          @if (times().length > 1) {
            <app-trend-chart [times]="times()" [lines]="allLines()" [height]="160" />
          } @else {
            <p class="py-6 text-center text-[13px] text-muted">
              Sampling every 5 s; the chart starts with the second sample.
            </p>
          }
        </section>
      }
    }
  `,
})
export class TopicRateComponent {
  readonly clusterId = input.required<string>();
  readonly topic = input.required<string>();
  readonly form = input<'inline' | 'cell' | 'chart'>('inline');

  private readonly store = inject(RateHistoryStore);
  private readonly series = computed(() => this.store.topic(this.clusterId(), this.topic())());
  protected readonly rate = computed(() => this.series()?.currentRate ?? null);
  protected readonly text = computed(() => rateText(this.rate()));
  protected readonly times = computed(() => this.series()?.points.map((p) => p.time) ?? []);
  protected readonly totalLine = computed<ChartLine[]>(() => [
    { label: 'total', values: this.series()?.points.map((p) => p.total) ?? [] },
  ]);
  protected readonly allLines = computed<ChartLine[]>(() => {
    const points = this.series()?.points ?? [];
    const partitions = Math.max(0, ...points.map((p) => p.perPartition?.length ?? 0));
    const perPartition = Array.from({ length: partitions }, (_, i) => ({
      label: `partition ${i}`,
      values: points.map((p) => p.perPartition?.[i] ?? null),
    }));
    return [...this.totalLine(), ...perPartition];
  });

  constructor() {
    watchSeries(
      () => ({ clusterId: this.clusterId(), names: [this.topic()] }),
      (clusterId, name, rearm) => this.store.refreshTopic(clusterId, name, rearm),
    );
  }
}
