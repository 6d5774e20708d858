import { Validators } from '@angular/forms';

/** Kafka's topic-name rule: 1 to 249 of A–Z, a–z, 0–9, ".", "_" and "-". */
export const NAME_PATTERN = /^[a-zA-Z0-9._-]+$/;
export const NAME_MAX_LENGTH = 249;

export const nameValidators = [
  Validators.required,
  Validators.maxLength(NAME_MAX_LENGTH),
  Validators.pattern(NAME_PATTERN),
];
