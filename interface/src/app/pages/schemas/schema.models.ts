import { SchemaFormat } from '../messages/message.models';

export interface SubjectSummary {
  subject: string;
}

export interface SchemaReference {
  name: string;
  subject: string;
  version: number;
}

/** One registered version, as the registry answers it. */
export interface SchemaVersion {
  subject: string;
  version: number;
  id: number;
  format: SchemaFormat;
  schema: string;
  references: SchemaReference[];
}

/** Typed JSON to start from; `messages` lists what a Protobuf schema may write (else it is empty). */
export interface SchemaSkeleton {
  format: SchemaFormat;
  schemaId: number;
  json: string;
  messages: string[];
}

export interface CompatibilityResult {
  compatible: boolean;
  messages: string[];
}

/** Null when a subject has no level of its own and follows the global one. */
export interface CompatibilityLevel {
  compatibility: string | null;
}

export const COMPATIBILITY_LEVELS = [
  'BACKWARD',
  'BACKWARD_TRANSITIVE',
  'FORWARD',
  'FORWARD_TRANSITIVE',
  'FULL',
  'FULL_TRANSITIVE',
  'NONE',
] as const;
