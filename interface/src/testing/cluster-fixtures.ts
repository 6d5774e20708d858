import { Cluster, ClusterRequest } from '../app/pages/clusters/cluster.models';

/** A PLAINTEXT registration for unit tests; override what the test is about. */
export function aCluster(overrides: Partial<Cluster> = {}): Cluster {
  return {
    id: 'c-1',
    name: 'Local',
    bootstrapServers: '127.0.0.1:9092',
    description: null,
    color: '#23408e',
    securityProtocol: 'PLAINTEXT',
    saslMechanism: null,
    oauthTokenEndpoint: null,
    oauthScope: null,
    sslTruststoreLocation: null,
    sslKeystoreLocation: null,
    createdAt: '2026-12-13T09:30:00Z',
    createdBy: null,
    hasSaslCredentials: false,
    hasOauthCredentials: false,
    hasSslKeystore: false,
    hasSslTruststorePassword: false,
    hasSslKeyPassword: false,
    schemaRegistryUrl: null,
    hasSchemaRegistryCredentials: false,
    ...overrides,
  };
}

/** Every security member of a registration request, unset. */
export const NO_SECURITY = {
  saslMechanism: null,
  saslUsername: null,
  saslPassword: null,
  oauthTokenEndpoint: null,
  oauthClientId: null,
  oauthClientSecret: null,
  oauthScope: null,
  sslTruststoreLocation: null,
  sslTruststorePassword: null,
  sslKeystoreLocation: null,
  sslKeystorePassword: null,
  sslKeyPassword: null,
  schemaRegistryUrl: null,
  schemaRegistryUsername: null,
  schemaRegistryPassword: null,
} as const;

/** A PLAINTEXT registration request; override what the test is about. */
export function aClusterRequest(overrides: Partial<ClusterRequest> = {}): ClusterRequest {
  return {
    name: 'Prod',
    bootstrapServers: 'b1:9092',
    description: null,
    color: '#23408e',
    securityProtocol: 'PLAINTEXT',
    ...NO_SECURITY,
    ...overrides,
  };
}
