import { FormControl, FormGroup } from '@angular/forms';
import { ImportOptions } from './search.models';

/** How imported or copied records are written; both dialogs offer the same choices. */
export type WriteOptionsForm = FormGroup<{
  keepPartition: FormControl<boolean>;
  keepTimestamps: FormControl<boolean>;
  rate: FormControl<number | null>;
}>;

export function createWriteOptions(): WriteOptionsForm {
  return new FormGroup({
    keepPartition: new FormControl(true, { nonNullable: true }),
    keepTimestamps: new FormControl(true, { nonNullable: true }),
    rate: new FormControl<number | null>(null),
  });
}

export function toWriteOptions(form: WriteOptionsForm): ImportOptions {
  return form.getRawValue();
}
