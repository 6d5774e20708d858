/** Records exchanged with the agent's cluster endpoints; field names are the JSON keys. */

import { ConfigEntry } from '../../core/api.models';

export type SecurityProtocol = 'PLAINTEXT' | 'SSL' | 'SASL_PLAINTEXT' | 'SASL_SSL';
export type SaslMechanism = 'PLAIN' | 'SCRAM_SHA_256' | 'SCRAM_SHA_512' | 'OAUTHBEARER';

/** In the order the form offers them; the code is also the display text. */
export const protocols: readonly SecurityProtocol[] = [
  'PLAINTEXT',
  'SSL',
  'SASL_PLAINTEXT',
  'SASL_SSL',
];
export const mechanisms: readonly SaslMechanism[] = [
  'PLAIN',
  'SCRAM_SHA_256',
  'SCRAM_SHA_512',
  'OAUTHBEARER',
];

export const mechanismLabels: Record<SaslMechanism, string> = {
  PLAIN: 'PLAIN',
  SCRAM_SHA_256: 'SCRAM-SHA-256',
  SCRAM_SHA_512: 'SCRAM-SHA-512',
  OAUTHBEARER: 'OAuth Bearer',
};

export function protocolUsesSasl(protocol: string): boolean {
  return protocol === 'SASL_PLAINTEXT' || protocol === 'SASL_SSL';
}

export function protocolUsesSsl(protocol: string): boolean {
  return protocol === 'SSL' || protocol === 'SASL_SSL';
}

/** A registered cluster. Credentials never come back; the has… flags say which are stored. */
export interface Cluster {
  id: string;
  name: string;
  bootstrapServers: string;
  description: string | null;
  /** Empty means the accent colour. */
  color: string;
  securityProtocol: SecurityProtocol;
  saslMechanism: SaslMechanism | null;
  oauthTokenEndpoint: string | null;
  oauthScope: string | null;
  sslTruststoreLocation: string | null;
  sslKeystoreLocation: string | null;
  createdAt: string;
  createdBy: string | null;
  hasSaslCredentials: boolean;
  hasOauthCredentials: boolean;
  hasSslKeystore: boolean;
  hasSslTruststorePassword: boolean;
  hasSslKeyPassword: boolean;
  schemaRegistryUrl: string | null;
  hasSchemaRegistryCredentials: boolean;
}

/** Body of create, update and the unsaved connection test; every field is always sent. */
export interface ClusterRequest {
  name: string;
  bootstrapServers: string;
  description: string | null;
  color: string;
  securityProtocol: SecurityProtocol;
  saslMechanism: SaslMechanism | null;
  saslUsername: string | null;
  /** In an update, null keeps the stored secret; so do the other secrets. */
  saslPassword: string | null;
  oauthTokenEndpoint: string | null;
  oauthClientId: string | null;
  oauthClientSecret: string | null;
  oauthScope: string | null;
  sslTruststoreLocation: string | null;
  sslTruststorePassword: string | null;
  sslKeystoreLocation: string | null;
  sslKeystorePassword: string | null;
  sslKeyPassword: string | null;
  schemaRegistryUrl: string | null;
  schemaRegistryUsername: string | null;
  /** Kept while the URL and the trust store stay; dropped when either changes. */
  schemaRegistryPassword: string | null;
}

/** The answer of "Test registry": a registry that cannot be reached is an ordinary answer with success false. */
export interface RegistryTestResult {
  success: boolean;
  message: string;
}

/** A test that could not reach the cluster is an ordinary answer with success false. */
export interface ConnectionTestResult {
  success: boolean;
  message: string;
  kafkaClusterId: string;
  brokerCount: number;
  durationMs: number;
}

export interface BrokerInfo {
  id: number;
  host: string;
  port: number;
  rack: string | null;
  /** This broker is the active controller. */
  controller: boolean;
}

export interface ControllerInfo {
  id: number;
  /** Null or empty when the quorum does not publish addresses. */
  host: string | null;
  port: number | null;
  /** This is the active controller. */
  leader: boolean;
}

/** The live state of a cluster, read from Kafka by the agent. */
export interface ClusterOverview {
  kafkaClusterId: string;
  controllerId: number | null;
  brokerCount: number;
  brokers: BrokerInfo[];
  controllers: ControllerInfo[];
  configs: ConfigEntry[];
}
