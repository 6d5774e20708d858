import { ChangeDetectionStrategy, Component, computed, inject, input } from '@angular/core';
import { ChartLine, TrendChartComponent } from '../../shared/trend-chart.component';
import { TopicTrend, TrendPoint } from './rates.models';
import { RateHistoryStore, watchSeries } from './rate-history.store';
import { TREND_ARROWS, estimateText, rateText } from './rate-text';
import { GroupedPipe } from '../../shared/grouped.pipe';

/**
 * A group's lag trend, kept sampled while shown: a sparkline with an arrow (`spark`, for list rows)
 * or, per topic, the estimate and charts of lag and of consumption against production (`charts`).
 */
@Component({
  selector: 'app-group-trend',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [GroupedPipe, TrendChartComponent],
  template: `
    @if (form() === 'spark') {
      <span class="inline-flex items-center gap-1.5" data-trend="spark">
        @if (total(); as t) {
          @if (t.points.length > 1) {
            <app-trend-chart
              variant="spark"
              unit=""
              [times]="times(t)"
              [lines]="lagLine(t)"
              [sparkWidth]="72"
              [sparkHeight]="20"
            />
          }
          @if (t.lagTrend; as heading) {
            <span
              class="mono w-3 text-center"
              [class.text-danger]="heading === 'GROWING'"
              [class.text-success]="heading === 'SHRINKING'"
              [class.text-muted]="heading === 'STEADY'"
              [title]="arrows[heading].label"
              [attr.aria-label]="arrows[heading].label"
              >{{ arrows[heading].glyph }}</span
            >
          }
        }
      </span>
    } @else {
      <div class="grid gap-4" data-trend="charts">
        @for (topic of topics(); track topic.topic) {
          <section class="card p-4">
            <header class="mb-3 flex flex-wrap items-baseline justify-between gap-3">
              <h2 class="mono text-[14px] font-semibold">{{ topic.topic ?? 'All topics' }}</h2>
              <p class="text-[13px] text-muted">
                lag <span class="mono text-text">{{ topic.lag | grouped }}</span> · consuming
                <span class="mono text-text">{{ rate(topic.consumptionRate) }}</span>
                @if (estimate(topic); as text) {
                  ·
                  <span
                    data-estimate
                    [class.text-danger]="topic.estimate?.state === 'NOT_CATCHING_UP'"
                    [class.text-success]="topic.estimate?.state !== 'NOT_CATCHING_UP'"
                    >{{ text }}</span
                  >
                }
              </p>
            </header>
            @if (topic.points.length > 1) {
              <div class="grid gap-4 md:grid-cols-2">
                <div>
                  <h3 class="eyebrow mb-1">Lag (records)</h3>
                  <app-trend-chart
                    unit=""
                    [times]="times(topic)"
                    [lines]="lagLine(topic)"
                    [height]="140"
                  />
                </div>
                <div>
                  <h3 class="eyebrow mb-1">Consumption vs production</h3>
                  @if (measured(topic).length > 1) {
                    <app-trend-chart
                      data-chart="rates"
                      [times]="times(measured(topic))"
                      [lines]="rateLines(measured(topic))"
                      [height]="140"
                    />
                  } @else {
                    <p class="py-10 text-center text-[13px] text-muted">
                      Rates follow at the next sample.
                    </p>
                  }
                </div>
              </div>
            } @else {
              <p class="py-4 text-center text-[13px] text-muted">
                Sampling every 5 s; the charts start with the second sample.
              </p>
            }
          </section>
        }
      </div>
    }
  `,
})
export class GroupTrendComponent {
  readonly clusterId = input.required<string>();
  readonly groupId = input.required<string>();
  readonly form = input<'spark' | 'charts'>('spark');

  private readonly store = inject(RateHistoryStore);
  private readonly trend = computed(() => this.store.group(this.clusterId(), this.groupId())());
  protected readonly total = computed(() => this.trend()?.total ?? null);
  /** The total first, then each topic when there are several. */
  protected readonly topics = computed(() => {
    const trend = this.trend();
    if (!trend) return [];
    return trend.topics.length > 1 ? [trend.total, ...trend.topics] : trend.topics;
  });
  protected readonly arrows = TREND_ARROWS;
  protected readonly rate = rateText;
  protected readonly estimate = (t: TopicTrend): string => estimateText(t.estimate);

  constructor() {
    watchSeries(
      () => ({ clusterId: this.clusterId(), names: [this.groupId()] }),
      (clusterId, name, rearm) => this.store.refreshGroup(clusterId, name, rearm),
    );
  }

  protected times(points: TopicTrend | readonly TrendPoint[]): number[] {
    return ('points' in points ? points.points : points).map((p) => p.time);
  }

  /** The points with rates: the first sample has a lag but no rate yet. */
  protected measured(t: TopicTrend): TrendPoint[] {
    return t.points.filter((p) => p.consumptionRate !== null);
  }

  protected lagLine(t: TopicTrend): ChartLine[] {
    return [{ label: 'lag', values: t.points.map((p) => p.lag) }];
  }

  protected rateLines(points: readonly TrendPoint[]): ChartLine[] {
    return [
      { label: 'consumed', values: points.map((p) => p.consumptionRate) },
      { label: 'produced', values: points.map((p) => p.productionRate) },
    ];
  }
}
