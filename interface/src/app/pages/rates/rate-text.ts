import { CatchUp, LagTrend } from './rates.models';

const NUMBER = new Intl.NumberFormat('en-US', { maximumFractionDigits: 0 });

/** "≈ 1,234 msg/s", or a dash while no rate is known. */
export function rateText(rate: number | null | undefined): string {
  return rate == null ? '—' : `≈ ${NUMBER.format(rate)} msg/s`;
}

/** "catching up in ~3 min", "falling behind by 120 msg/s", … ; empty while there is no estimate. */
export function estimateText(estimate: CatchUp | null | undefined): string {
  if (estimate == null) return '';
  switch (estimate.state) {
    case 'CAUGHT_UP':
      return 'caught up';
    case 'CATCHING_UP':
      return `catching up in ~${durationText(estimate.seconds ?? 0)}`;
    case 'NOT_CATCHING_UP':
      return (estimate.fallingBehindBy ?? 0) >= 1
        ? `falling behind by ${NUMBER.format(estimate.fallingBehindBy ?? 0)} msg/s`
        : 'not catching up';
  }
}

/** 45 → "45 s", 170 → "3 min", 7200 → "2 h". */
export function durationText(seconds: number): string {
  if (seconds < 60) return `${Math.max(1, Math.round(seconds))} s`;
  if (seconds < 3600) return `${Math.round(seconds / 60)} min`;
  return `${Math.round(seconds / 3600)} h`;
}

export const TREND_ARROWS: Record<LagTrend, { glyph: string; label: string }> = {
  GROWING: { glyph: '↑', label: 'lag growing' },
  SHRINKING: { glyph: '↓', label: 'lag shrinking' },
  STEADY: { glyph: '→', label: 'lag steady' },
};
