/** Shapes every feature's agent endpoints share; field names are the JSON keys. */

/** One page of a list; pages count from 0. */
export interface PageResult<T> {
  content: T[];
  totalElements: number;
}

export interface ConfigEntry {
  name: string;
  value: string | null;
  /** Where the value comes from: DEFAULT, STATIC_BROKER, DYNAMIC_BROKER, DYNAMIC_TOPIC … */
  source: string;
  isDefault: boolean;
  readOnly: boolean;
  /** The value must never be shown. */
  sensitive: boolean;
}

/** A change of topic or broker configuration. */
export interface ConfigUpdate {
  /** Values to write. */
  set: Record<string, string>;
  /** Keys whose values are removed, so the default applies again. */
  reset: string[];
}
