import { ConfigEntry, ConfigUpdate } from '../core/api.models';

export interface OverrideRow {
  key: string;
  value: string;
  reset: boolean;
}

export interface AdditionRow {
  key: string;
  value: string;
}

/**
 * Entries the dialog may change: those the resource overrides (a topic's own values by default,
 * a broker passes its dynamic ones), neither read-only nor sensitive.
 */
export function editableOverrides(
  configs: readonly ConfigEntry[],
  isOverride: (entry: ConfigEntry) => boolean = (entry) => !entry.isDefault,
): ConfigEntry[] {
  return configs.filter((entry) => isOverride(entry) && !entry.readOnly && !entry.sensitive);
}

/**
 * Only what differs from `original`: ticked rows go to `reset`, changed values and additions to
 * `set`. Values are compared and sent as typed; an addition wins over a row of the same key.
 */
export function configUpdate(
  original: ReadonlyMap<string, string | null>,
  overrides: readonly OverrideRow[],
  additions: readonly AdditionRow[],
): ConfigUpdate {
  const set = new Map<string, string>();
  const reset: string[] = [];
  for (const row of overrides) {
    if (row.reset) {
      reset.push(row.key);
    } else if (row.value !== (original.get(row.key) ?? '')) {
      set.set(row.key, row.value);
    }
  }
  for (const row of additions) {
    const key = row.key.trim();
    if (key !== '') set.set(key, row.value);
  }
  return { set: Object.fromEntries(set), reset };
}

export function isEmptyUpdate(update: ConfigUpdate): boolean {
  return Object.keys(update.set).length === 0 && update.reset.length === 0;
}
