import { DOCUMENT } from '@angular/common';
import {
  ChangeDetectionStrategy,
  Component,
  DestroyRef,
  ElementRef,
  afterNextRender,
  effect,
  inject,
  input,
  signal,
  untracked,
  viewChild,
} from '@angular/core';
import type uPlot from 'uplot';

/** One line of a chart: its name in the tooltip and one value per time (null where unknown). */
export interface ChartLine {
  label: string;
  values: readonly (number | null)[];
}

interface Tip {
  left: number;
  time: string;
  rows: { label: string; value: string; color: string }[];
}

/** Line colours in order, read from the theme's tokens so that both themes hold. */
const LINE_TOKENS = ['--accent', '--live', '--success', '--danger', '--warn', '--text-muted'];

/**
 * A time chart drawn by uPlot: a sparkline (no axes, fixed size) or a full chart with axes. Points
 * replace the data in place, with no animation; the tooltip gives each exact value and the time.
 */
@Component({
  selector: 'app-trend-chart',
  changeDetection: ChangeDetectionStrategy.OnPush,
  host: { class: 'relative block', '(mouseleave)': 'tip.set(null)' },
  template: `
    <div #plot></div>
    @if (tip(); as t) {
      <div
        class="chart-tip pointer-events-none absolute top-0 z-20 whitespace-nowrap rounded border border-border bg-surface px-2 py-1 text-[11px] shadow-[var(--shadow-pop)]"
        [style.left.px]="t.left"
        role="tooltip"
      >
        <div class="text-muted">{{ t.time }}</div>
        @for (row of t.rows; track row.label) {
          <div class="mono flex items-center gap-1.5">
            <span class="inline-block h-2 w-2 rounded-full" [style.background]="row.color"></span>
            {{ row.label }} <span class="ml-auto pl-2 font-semibold">{{ row.value }}</span>
          </div>
        }
      </div>
    }
  `,
})
export class TrendChartComponent {
  /** Epoch milliseconds. */
  readonly times = input.required<readonly number[]>();
  readonly lines = input.required<readonly ChartLine[]>();
  readonly variant = input<'spark' | 'full'>('full');
  readonly unit = input('msg/s');
  /** Pixel height of the full chart; sparklines take `sparkWidth` × `sparkHeight`. */
  readonly height = input(180);
  readonly sparkWidth = input(96);
  readonly sparkHeight = input(24);

  private readonly host = inject(ElementRef<HTMLElement>);
  private readonly container = viewChild.required<ElementRef<HTMLDivElement>>('plot');
  private readonly document = inject(DOCUMENT);
  protected readonly tip = signal<Tip | null>(null);
  private plot?: uPlot;
  private draws?: typeof uPlot;
  private shape = '';

  constructor() {
    // uPlot loads with the first chart shown, in its own chunk, and never on pages without one.
    const rendered = signal(false);
    afterNextRender(() => {
      import('uplot')
        .then((loaded) => {
          this.draws = loaded.default;
          rendered.set(true);
        })
        // Where it cannot run (a document without media queries, as in unit tests) no chart is drawn.
        .catch(() => undefined);
    });
    effect(() => {
      const data = this.data();
      if (!rendered()) return;
      untracked(() => this.draw(data));
    });
    // Colours are read again when the theme changes: the root's data-theme, or the system's
    // choice under a 'system' preference.
    const media = this.document.defaultView?.matchMedia?.('(prefers-color-scheme: dark)');
    const redraw = (): void => this.redraw();
    media?.addEventListener?.('change', redraw);
    const themeChange = new MutationObserver(redraw);
    themeChange.observe(this.document.documentElement, { attributeFilter: ['data-theme'] });
    const resize = new ResizeObserver(() => this.plot?.setSize(this.size()));
    afterNextRender(() => resize.observe(this.host.nativeElement));
    inject(DestroyRef).onDestroy(() => {
      media?.removeEventListener?.('change', redraw);
      themeChange.disconnect();
      resize.disconnect();
      this.plot?.destroy();
    });
  }

  private data(): uPlot.AlignedData {
    return [
      this.times().map((t) => t / 1000),
      ...this.lines().map((line) => line.values.map((v) => v ?? null)),
    ] as uPlot.AlignedData;
  }

  private redraw(): void {
    if (!this.plot) return;
    this.shape = '';
    this.draw(this.data());
  }

  private draw(data: uPlot.AlignedData): void {
    const shape = `${this.variant()}|${this.lines()
      .map((l) => l.label)
      .join('|')}`;
    if (this.plot && shape === this.shape) {
      this.plot.setData(data);
      return;
    }
    this.plot?.destroy();
    this.shape = shape;
    this.plot = new this.draws!(this.options(), data, this.container().nativeElement);
  }

  private size(): { width: number; height: number } {
    if (this.variant() === 'spark') return { width: this.sparkWidth(), height: this.sparkHeight() };
    return { width: Math.max(160, this.host.nativeElement.clientWidth), height: this.height() };
  }

  private options(): uPlot.Options {
    const spark = this.variant() === 'spark';
    const colors = this.lines().map((_, i) => this.color(LINE_TOKENS[i % LINE_TOKENS.length]));
    const muted = this.color('--text-muted');
    // Fainter than the lines, so that a line lying on a grid line still shows.
    const grid = this.color('--surface-3');
    const axis: uPlot.Axis = {
      stroke: muted,
      grid: { stroke: grid, width: 1 },
      ticks: { stroke: grid, width: 1 },
      font: '11px ' + getComputedStyle(this.host.nativeElement).fontFamily,
    };
    return {
      ...this.size(),
      legend: { show: false },
      cursor: spark
        ? { show: true, x: false, y: false, points: { size: 5 } }
        : { drag: { x: false, y: false }, points: { size: 6 } },
      scales: {
        x: { time: true },
        y: { range: (_u, min, max) => [Math.min(0, min), max > 0 ? max * 1.1 : 1] },
      },
      axes: spark
        ? [{ show: false }, { show: false }]
        : [axis, { ...axis, size: 56, values: (_u, ticks) => ticks.map((v) => compact(v)) }],
      series: [
        {},
        ...this.lines().map((line, i) => ({
          label: line.label,
          stroke: colors[i],
          width: spark ? 1.25 : 2,
          points: { show: false },
          spanGaps: false,
        })),
      ],
      hooks: { setCursor: [(u: uPlot) => this.showTip(u, colors)] },
    };
  }

  private showTip(u: uPlot, colors: string[]): void {
    const idx = u.cursor.idx;
    if (idx == null || u.cursor.left == null || u.cursor.left < 0) {
      this.tip.set(null);
      return;
    }
    const time = new Date((u.data[0][idx] as number) * 1000).toLocaleTimeString();
    const rows = this.lines().map((line, i) => {
      const value = line.values[idx];
      return {
        label: line.label,
        value: value == null ? '—' : `${value.toLocaleString()} ${this.unit()}`.trim(),
        color: colors[i],
      };
    });
    const width = this.size().width;
    this.tip.set({ left: Math.min(u.cursor.left + 12, Math.max(0, width - 120)), time, rows });
  }

  /** A token resolved to a colour: custom properties hold light-dark() pairs that only a colour property resolves. */
  private color(token: string): string {
    const probe = this.document.createElement('span');
    probe.style.color = `var(${token})`;
    this.host.nativeElement.appendChild(probe);
    const color = getComputedStyle(probe).color;
    probe.remove();
    return color;
  }
}

/** 12,345 → 12.3k: axis labels stay narrow. */
function compact(value: number): string {
  const abs = Math.abs(value);
  if (abs >= 1e6) return `${+(value / 1e6).toFixed(1)}M`;
  if (abs >= 1e3) return `${+(value / 1e3).toFixed(1)}k`;
  return `${+value.toFixed(1)}`;
}
