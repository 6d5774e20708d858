import { GroupState } from './consumer-group.models';

/** How a state reads on screen and which badge colour it gets. */
export interface StateLook {
  label: string;
  badge: 'badge-success' | 'badge-neutral' | 'badge-warn' | 'badge-danger';
}

const LOOKS: Record<GroupState, StateLook> = {
  STABLE: { label: 'Stable', badge: 'badge-success' },
  EMPTY: { label: 'Empty', badge: 'badge-neutral' },
  PREPARING_REBALANCE: { label: 'Preparing rebalance', badge: 'badge-warn' },
  COMPLETING_REBALANCE: { label: 'Completing rebalance', badge: 'badge-warn' },
  ASSIGNING: { label: 'Assigning', badge: 'badge-warn' },
  RECONCILING: { label: 'Reconciling', badge: 'badge-warn' },
  NOT_READY: { label: 'Not ready', badge: 'badge-neutral' },
  DEAD: { label: 'Dead', badge: 'badge-danger' },
  UNKNOWN: { label: 'Unknown', badge: 'badge-neutral' },
};

/** A state this interface does not know yet reads as itself, in a neutral badge. */
export function stateLook(state: string): StateLook {
  return LOOKS[state as GroupState] ?? { label: state, badge: 'badge-neutral' };
}

/** The choices of the list's state filter; each stands for one or more broker states. */
export const STATE_FILTERS: readonly { label: string; states: readonly GroupState[] }[] = [
  { label: 'All states', states: [] },
  { label: 'Stable', states: ['STABLE'] },
  { label: 'Empty', states: ['EMPTY'] },
  {
    label: 'Rebalancing',
    states: ['PREPARING_REBALANCE', 'COMPLETING_REBALANCE', 'ASSIGNING', 'RECONCILING'],
  },
  { label: 'Dead', states: ['DEAD'] },
  { label: 'Other', states: ['NOT_READY', 'UNKNOWN'] },
];
