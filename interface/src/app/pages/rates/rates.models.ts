/** A topic's produce rate over one tick (records/s); `perPartition` is null for very wide topics. */
export interface RatePoint {
  time: number;
  total: number;
  perPartition: number[] | null;
}

export interface TopicRates {
  topic: string;
  intervalMs: number;
  partitions: number;
  /** Null until two samples exist. */
  currentRate: number | null;
  samplingError: string | null;
  points: RatePoint[];
}

export interface TrendPoint {
  time: number;
  lag: number;
  consumptionRate: number | null;
  productionRate: number | null;
}

export type LagTrend = 'GROWING' | 'SHRINKING' | 'STEADY';

export interface CatchUp {
  state: 'CAUGHT_UP' | 'CATCHING_UP' | 'NOT_CATCHING_UP';
  seconds: number | null;
  fallingBehindBy: number | null;
}

/** A group's lag on one topic, or in total when `topic` is null. */
export interface TopicTrend {
  topic: string | null;
  lag: number;
  consumptionRate: number | null;
  productionRate: number | null;
  lagTrend: LagTrend | null;
  estimate: CatchUp | null;
  points: TrendPoint[];
}

export interface GroupTrend {
  groupId: string;
  intervalMs: number;
  total: TopicTrend;
  topics: TopicTrend[];
  samplingError: string | null;
}
