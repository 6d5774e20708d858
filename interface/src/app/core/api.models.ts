/** Shapes every feature's agent endpoints share; field names are the JSON keys. */

/** One page of a list; pages count from 0. */
export interface PageResult<T> {
  content: T[];
  totalElements: number;
}

export interface ConfigEntry {
  name: string;
  value: string | null;
  isDefault: boolean;
  readOnly: boolean;
  /** The value must never be shown. */
  sensitive: boolean;
}
