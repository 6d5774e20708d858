import { ConfigEntry } from '../../core/api.models';

/** Entries whose key contains the filter text, ignoring letter case and blanks around the text. */
export function filterConfigs(
  configs: readonly ConfigEntry[],
  filter: string,
): readonly ConfigEntry[] {
  const wanted = filter.trim().toLowerCase();
  return wanted === ''
    ? configs
    : configs.filter((entry) => entry.name.toLowerCase().includes(wanted));
}
